// The credits screen and the back button of the tutorial, credits and high-score screens.
#include <optional>
#include <string>

#include "pages_fixture.hpp"
#include "screens/back_button.hpp"
#include "screens/credits.hpp"

namespace plk::pages_testing {
namespace {

// Checks the credits page by what it draws and the back button by what a press or key sets off.
// The credits test builds a new game for each set of names, because the settings go in at
// construction, and then compares the last frame's draws in order. The back button test runs one
// sequence over three scenes and three ways of leaving, following the button from pop-in through
// sound and cover to room4. One point serves for the button in all three scenes.
constexpr double back_x = 70, back_y = 62;

TEST(Credits, SevenCentredLinesWithTheNamesFromTheSettings) {
    struct Case {
        std::string main, additional;
    };
    for (const Case& c : {Case{"PLINKORA TEAM", "CONTRIBUTORS"}, Case{"ADA", "BOB AND EVE"}}) {
        SimConfig config;
        // The first case leaves the settings alone, so its names must come from the defaults.
        if (c.main != "PLINKORA TEAM") {
            config.settings.credit_main = c.main;
            config.settings.credit_additional = c.additional;
        }
        PagesSim t(std::move(config));
        t.enter("info_room");
        t.sim.step();
        auto* info = t.first<DrawInformation>(Kind::draw_information);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->tutorial_font, &t.game().fonts.credits_font);

        // Rows within a block are 38 apart and blocks 76 apart: 350 and 388, then 464 and 502,
        // then 578, 616 and 654.
        const struct {
            double y;
            std::string text;
        } lines[] = {{350, "PUBLISHED BY"}, {388, "[ QUILLMOTH"}, {464, "MAIN PROGRAMMER"}, {502, c.main},
                     {578, "ADDITIONAL"},   {616, "PROGRAMMER"},  {654, c.additional}};
        const std::vector<Draw> texts = t.log.texts();
        // Must stop the test on a mismatch, because the loop below indexes lines by the size of
        // texts.
        ASSERT_EQ(texts.size(), 7u);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, lines[i].text);
            EXPECT_DOUBLE_EQ(texts[i].x, 240);
            EXPECT_DOUBLE_EQ(texts[i].y, lines[i].y);
            EXPECT_EQ(texts[i].h, HAlign::center);
            EXPECT_EQ(texts[i].v, VAlign::middle);
            EXPECT_EQ(texts[i].colour, white);
        }
        const int panel = t.log.index_of(Sprite::spr_misc);
        // An index of -1 means not drawn, and the casts below would turn it into a huge position.
        ASSERT_GE(panel, 0);
        EXPECT_DOUBLE_EQ(t.log.draws()[static_cast<std::size_t>(panel)].x, 242);
        EXPECT_DOUBLE_EQ(t.log.draws()[static_cast<std::size_t>(panel)].y, 531);
        // A lower index is drawn earlier, so the panel lies under the text.
        EXPECT_LT(panel, t.log.index_of(Draw::Op::text));
    }
}

struct BackCase {
    const char* scene;
    std::optional<Key> key;  // Backspace (the phone's back key) or Escape instead of a press
};

class BackButtonLeaves : public ::testing::TestWithParam<BackCase> {};

// The key acts exactly like a press, once: pressed look, sound, fade, the title.
TEST_P(BackButtonLeaves, OnceToTheTitle) {
    const BackCase c = GetParam();
    PagesSim t;
    t.enter(c.scene);
    auto* back = t.first<BackButton>(Kind::back_button);
    ASSERT_NE(back, nullptr);
    t.sim.run(20);
    EXPECT_DOUBLE_EQ(back->xscale, 0.4);
    EXPECT_EQ(back->image_frame(), 0);

    // Both ways take exactly one frame, so the frame count below holds for a press and a key
    // alike.
    auto trigger = [&](std::optional<Key> key) {
        if (key) {
            t.sim.key(*key);
            t.sim.step();
        } else {
            t.tap(back_x, back_y);
        }
    };
    trigger(c.key);
    EXPECT_EQ(back->touch, 1);
    EXPECT_EQ(back->image_frame(), 1);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
    // The second attempt comes by the other way, a tap after a key or Escape after a tap, so the
    // two must share one guard. The third repeats the first way.
    trigger(c.key ? std::nullopt : std::optional<Key>(Key::escape));
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    trigger(c.key);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);

    // The three triggers were frames 1 to 3, so this ends on frame 10, the last one without a
    // cover.
    t.sim.run(7);
    EXPECT_FALSE(t.game().exists(Kind::fade_in));
    t.sim.step();  // the 11th end step counted from the press frame's own
    EXPECT_TRUE(t.game().exists(Kind::fade_in));
    EXPECT_FALSE(t.game().exists(Kind::back_button));
    EXPECT_EQ(t.per().choose_action, SceneCode::title);
    EXPECT_GT(t.run_until_scene("room4", 30), 0);
}

// Empty braces leave the key unset, which means a press; such a case is named, for example,
// tutorial_room_press.
INSTANTIATE_TEST_SUITE_P(Screens, BackButtonLeaves,
                         ::testing::Values(BackCase{"tutorial_room", {}}, BackCase{"tutorial_room", Key::backspace},
                                           BackCase{"tutorial_room", Key::escape}, BackCase{"info_room", {}},
                                           BackCase{"info_room", Key::backspace}, BackCase{"info_room", Key::escape},
                                           BackCase{"hiscore_room", {}}, BackCase{"hiscore_room", Key::backspace},
                                           BackCase{"hiscore_room", Key::escape}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + (info.param.key ? name_of(*info.param.key) : "press");
                         });

TEST(BackButton, OtherKeysDoNothing) {
    PagesSim t;
    t.enter("info_room");
    t.sim.run(20);
    for (Key k : {Key::enter, Key::space, Key::p}) {
        t.sim.key(k);
        t.sim.step();
    }
    // An accepted key would still show here, since a pressed button stays for ten frames and just
    // three have passed.
    EXPECT_EQ(t.first<BackButton>(Kind::back_button)->touch, 0);
}

}  // namespace
}  // namespace plk::pages_testing
