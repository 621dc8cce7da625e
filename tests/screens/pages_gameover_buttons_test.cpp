// The game-over buttons: pop-in, the one press they take, the flags it sets, the fade and the
// scene it leads to; the guard while the name dialog is open; overlapping requests.
#include <string>

#include "screens/gameover_buttons.hpp"
#include "pages_fixture.hpp"

namespace plk::pages_testing {
namespace {

struct ButtonCase {
    Kind kind;
    double created_scale;  // what it shows in its first frame
    // The horizontal scale the button must have 20 frames after it is made. For restart it equals
    // `created_scale`, 0.7 in both.
    double size;
    int code;  // the `SceneCode` the button asks for
    const char* scene;
    bool fades_in_step;  // a cover made in the step phase already covers in the same frame
};

class GameOverButtonPress : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(GameOverButtonPress, TakesOnePressFadesAndLeadsToItsScene) {
    const ButtonCase c = GetParam();
    PagesSim t;
    // The buttons are made by hand in a scene that none of the rows leads to, so reaching
    // `c.scene` at the end proves a real change.
    t.enter("info_room");
    Persistent& p = t.per();
    // Each value starts as the opposite of what a press writes: `bubbles` goes 0 to 1, `start` and
    // `play` go 1 to 0, and the mode goes from `new_entry` to `show`. A press that wrote nothing
    // would therefore fail.
    p.bubbles = 0;
    p.start = 1;
    p.play = 1;
    t.game().st.g_HighScoreShowInsert = HighScoreMode::new_entry;
    t.game().audio().set_sound_gain(Sound::runner_2, 0.3);
    // This is the control: no button may raise this gain, while restart must raise the one above.
    t.game().audio().set_sound_gain(Sound::snd_bomb, 0.3);

    // The reference is good only while the button lives. It is gone by the time the cover exists,
    // so `b` is not read after the first press has been checked.
    auto& b = static_cast<GameOverButton&>(t.game().create(c.kind, 240, 430));
    EXPECT_DOUBLE_EQ(b.xscale, c.created_scale);
    EXPECT_EQ(b.image_index, 0);
    EXPECT_EQ(b.image_speed, 0);
    t.sim.run(20);
    EXPECT_DOUBLE_EQ(b.xscale, c.size);

    t.tap(240, 430);
    EXPECT_EQ(b.touch, 1);
    EXPECT_EQ(b.image_frame(), 1);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
    switch (c.kind) {
        case Kind::restart: EXPECT_EQ(p.bubbles, 1); break;
        case Kind::hi_score_mini_button: EXPECT_EQ(t.game().st.g_HighScoreShowInsert, HighScoreMode::show); break;
        case Kind::main_button:
            EXPECT_EQ(p.start, 0);
            EXPECT_EQ(p.play, 0);
            break;
        // Only the submit button gets here.
        default: EXPECT_EQ(p.play, 0);
    }

    // A second press is ignored, and the cover starts on the 11th phase from the press's own.
    t.tap(240, 430);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    // Starts at 1 because the ignored second tap already ran a frame. Counting the press's own
    // frame as phase 1, that tap is phase 2, so `frames` of 10 means phase 11.
    int frames = 1;
    while (!t.game().exists(Kind::fade_in) && frames < 30) {
        t.sim.step();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(static_cast<int>(p.choose_action), c.code);
    EXPECT_EQ(t.game().count(c.kind), 0);
    // A fresh cover is still at 0.0 unless it was made early enough in the frame to take its first
    // 0.1 there.
    EXPECT_DOUBLE_EQ(t.game().first(Kind::fade_in)->image_alpha, c.fades_in_step ? 0.1 : 0.0);
    // Only the restart button brings a sound back to full, and that is the music.
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), c.kind == Kind::restart ? 1 : 0.3);
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::snd_bomb), 0.3);

    EXPECT_GT(t.run_until_scene(c.scene), 0);
}

// The kind's name becomes the test's suffix, so it must be unique within the suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GameOverButtonPress,
    ::testing::Values(ButtonCase{Kind::restart, 0.7, 0.7, 6, "room5", false},
                      ButtonCase{Kind::hi_score_mini_button, 0.2, 0.6, 4, "hiscore_room", true},
                      ButtonCase{Kind::main_button, 0.2, 0.6, 5, "room4", false},
                      ButtonCase{Kind::submmit_hi_score_button, 0.2, 0.9, 4, "hiscore_room", true}),
    [](const auto& info) { return std::string(name_of(info.param.kind)); });

TEST(GameOverButtons, SoundOffPressPlaysNothingAndRestoresNothing) {
    PagesSim t;
    t.enter("info_room");
    // Set after `enter`, whose first frame makes the entity that holds these values.
    t.per().soundonoff = 0;
    t.game().audio().set_sound_gain(Sound::runner_2, 0.3);
    auto& b = static_cast<GameOverButton&>(t.game().create(Kind::restart, 240, 430));
    t.sim.run(20);
    t.tap(240, 430);
    EXPECT_EQ(b.touch, 1);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    // Ten frames after the press is exactly when the cover appears, so a gain restored on the way
    // would already show.
    t.sim.run(10);
    ASSERT_TRUE(t.game().exists(Kind::fade_in));
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), 0.3);
}

TEST(GameOverButtons, SubmitThrowsFourteenStarsFiveFramesAfterItIsMade) {
    PagesSim t;
    t.enter("info_room");
    t.game().create(Kind::submmit_hi_score_button, 240, 430);
    // Checks both sides of the boundary: no stars after frame 4, all fourteen after frame 5.
    t.sim.run(4);
    EXPECT_EQ(t.game().count(Kind::star), 0);
    t.sim.step();
    EXPECT_EQ(t.game().count(Kind::star), 14);
}

// A run ended with a qualifying score: the panel hands over to name entry and makes the buttons.
class NameDialogOpen : public ::testing::Test {
protected:
    void SetUp() override {
        t.enter("room5");
        // Zero health makes the game end the run by itself, so the panel, the buttons and the name
        // entry come from the real path and not from `create`.
        t.game().st.health = 0;
        t.game().st.score = 1000000;
        ASSERT_TRUE(t.sim.run_until([&] { return t.game().exists(Kind::restart); }, 300));
        ASSERT_TRUE(t.game().exists(Kind::HighScore));
        t.sim.run(25);  // the pop-ins have ended
    }
    // Looks the button up afresh and gives null when there is none. The cast is unchecked, so `k`
    // must be a kind built as a `GameOverButton`.
    GameOverButton* button(Kind k) { return t.first<GameOverButton>(k); }

    struct Place {
        Kind kind;
        double x, y;
    };
    // These points must lie on the buttons as the panel places them: a tap that misses also leaves
    // `touch` at 0, and the dropped-press checks would then prove nothing.
    static constexpr Place places[] = {
        {Kind::restart, 239, 699}, {Kind::hi_score_mini_button, 110, 681}, {Kind::main_button, 369, 690}};
    PagesSim t;
};

TEST_F(NameDialogOpen, PressesOnTheThreeButtonsAreDroppedNotRemembered) {
    Persistent& p = t.per();
    for (const Place& pl : places) {
        ASSERT_NE(button(pl.kind), nullptr);
        t.tap(pl.x, pl.y);
        EXPECT_EQ(button(pl.kind)->touch, 0) << name_of(pl.kind);
        EXPECT_EQ(button(pl.kind)->image_frame(), 0);
        EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    }
    // An accepted press on the mini button would have turned this to `show`.
    EXPECT_EQ(t.game().st.g_HighScoreShowInsert, HighScoreMode::new_entry);

    t.sim.answer_dialog(true, "ACE");
    ASSERT_TRUE(t.sim.run_until([&] { return !t.game().exists(Kind::HighScore); }, 10));
    // Longer than the 10 frames from an accepted press to its cover, so a press kept back and
    // replayed when the dialog closed would be seen.
    t.sim.run(15);
    for (const Place& pl : places) EXPECT_EQ(button(pl.kind)->touch, 0) << name_of(pl.kind);
    EXPECT_FALSE(t.game().exists(Kind::fade_in));

    // The same point that was ignored before now works, so the guard ends with the dialog.
    t.tap(369, 690);
    EXPECT_EQ(button(Kind::main_button)->touch, 1);
    EXPECT_EQ(p.start, 0);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
}

TEST_F(NameDialogOpen, SubmitTakesPressesWhileTheTableEntityExists) {
    auto& submit = static_cast<GameOverButton&>(t.game().create(Kind::submmit_hi_score_button, 240, 560));
    t.sim.run(20);
    t.tap(240, 560);
    // Looked at after the tap, which shows that the press was taken with the dialog's entity still
    // there.
    EXPECT_TRUE(t.game().exists(Kind::HighScore));
    EXPECT_EQ(submit.touch, 1);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
}

struct Overlap {
    Kind first;
    Kind second;
    int gap;  // frames between the two presses
    const char* scene;
};

class TwoRequestsDuringOneFade : public ::testing::TestWithParam<Overlap> {};

// Each press fades and writes its code; the change takes the code pending when the first
// cover completes, which is the later press's.
TEST_P(TwoRequestsDuringOneFade, GoToTheCodePendingAtTheFirstFadeOut) {
    const Overlap c = GetParam();
    PagesSim t;
    t.enter("info_room");
    auto& a = static_cast<GameOverButton&>(t.game().create(c.first, 120, 430));
    auto& b = static_cast<GameOverButton&>(t.game().create(c.second, 360, 430));
    t.sim.run(20);
    t.tap(120, 430);
    // The second tap runs a frame of its own, hence the minus one: with a gap of 3, the first
    // press is frame 0, two frames run, and the second press is frame 3.
    t.sim.run(c.gap - 1);
    t.tap(360, 430);
    // Reading `a` here needs a gap below 10, because a button is removed when its cover is made,
    // 10 frames after its press.
    EXPECT_EQ(a.touch, 1);
    EXPECT_EQ(b.touch, 1);
    std::optional<SceneCode> code_at_first_fade_out;
    for (int i = 0; i < 60 && !code_at_first_fade_out; ++i) {
        t.sim.step();
        // The code is caught in the frame the uncover first exists, since the end of the uncover
        // resets it to `none`. If no uncover comes, the optional stays empty and the comparison
        // below fails.
        if (t.game().exists(Kind::fade_out)) code_at_first_fade_out = t.per().choose_action;
    }
    EXPECT_EQ(code_at_first_fade_out, std::optional(gameover_button_rule(c.second).scene_code));
    EXPECT_GT(t.run_until_scene(c.scene, 5), 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TwoRequestsDuringOneFade,
                         ::testing::Values(Overlap{Kind::hi_score_mini_button, Kind::restart, 3, "room5"},
                                           Overlap{Kind::restart, Kind::main_button, 8, "room4"},
                                           Overlap{Kind::main_button, Kind::hi_score_mini_button, 1, "hiscore_room"}));

TEST(GameOverButtons, RestartRunsTheTitleBubbleSpawnerUntilThePlaySceneStarts) {
    PagesSim t;
    t.enter("info_room");
    Persistent& p = t.per();
    // With `bubbles` cleared first and still 0 after the pop-in, only the press can be what turns
    // it on.
    p.bubbles = 0;
    t.game().create(Kind::restart, 240, 430);
    t.sim.run(20);
    EXPECT_EQ(p.bubbles, 0);
    t.tap(240, 430);
    EXPECT_EQ(p.bubbles, 1);
    bool fell = false;
    while (t.game().scene_name() != "room5") {
        ASSERT_EQ(p.bubbles, 1);
        // Remembers a bubble seen in any frame before the change, because the old scene's entities
        // cannot be looked up once the loop ends.
        fell = fell || t.game().exists(Kind::title_bubble);
        t.sim.step();
        // `frame()` counts from the boot, so the limit includes the 23 frames run before the loop.
        ASSERT_LT(t.game().frame(), 200u);
    }
    EXPECT_TRUE(fell);
    // The start of the play scene puts this back to 0, not the end of the fade.
    EXPECT_EQ(p.bubbles, 0);
}

}  // namespace
}  // namespace plk::pages_testing
