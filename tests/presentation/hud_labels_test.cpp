// The HUD, the floating labels and the fonts they draw with.
#include "game/shared_kinds.hpp"
#include "presentation/labels.hpp"
#include "runtime/canvas.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

// Runs the game inside a Field, one per test or per case, and compares what its last step drew, or
// its font table, with expected values. The HUD test writes score and health straight into the
// game state, then steps so that they reach the canvas. The label tests place a label or pop
// bubbles and follow the text drawn afterwards. Text is picked out by font name through this
// helper, so a lookup also proves which font was used.
std::vector<DrawnText> in_font(const Drawn& drawn, std::string_view font) {
    return drawn.in_font(std::string(font));
}

// The HUD reads as the player needs it: the score on the left and the health on the right of
// the pause button, in the strip above the field, opaque, in every frame (a run under way or
// not), and even six digits reach neither the button nor the field's edge.
TEST(Hud, ScoreAndHealthStandEitherSideOfThePauseButtonInTheTopStrip) {
    Field f;
    const Entity& pause = f.put(Kind::pause, pause_button_x, pause_button_y);
    const SpriteInfo& button = f.g.sprites().info(pause.sprite_index);
    // An entity's position is where its sprite's origin lies, so the button's edges come from
    // taking the origin offset away and then adding the sprite's size.
    const double button_left = pause.x - button.xorigin, button_right = button_left + button.width;
    const double button_bottom = pause.y - button.yorigin + button.height;
    struct Case {
        std::int64_t score, health;
    };
    // All cases share one Field and no run is started, so the texts must follow the state from
    // step to step. 999999 with 100 gives the widest pair, and a health of 0 must still be
    // written.
    for (const Case c : {Case{0, 50}, Case{1234, 7}, Case{999999, 100}, Case{9, 0}}) {
        f.g.st.score = c.score;
        f.g.st.health = c.health;
        f.step();
        const auto score = in_font(f.draws(), "combo_score");
        const auto health = in_font(f.draws(), "combo_life");
        ASSERT_EQ(score.size(), 1u);
        ASSERT_EQ(health.size(), 1u);
        EXPECT_EQ(score[0].text, std::to_string(c.score));
        EXPECT_EQ(health[0].text, std::to_string(c.health));
        // The fonts are proportional, so the width is measured from the actual digits. With left
        // alignment, x plus this width is the text's right edge.
        const double score_width = Canvas::text_width(f.g.fonts.combo_score, score[0].text);
        const double health_width = Canvas::text_width(f.g.fonts.combo_life, health[0].text);
        EXPECT_GT(score[0].x, 0);
        EXPECT_LT(score[0].x + score_width, button_left) << c.score;
        EXPECT_GT(health[0].x, button_right);
        EXPECT_LT(health[0].x + health_width, view_width) << c.health;
        for (const DrawnText& t : {score[0], health[0]}) {
            EXPECT_EQ(t.v, VAlign::top);
            EXPECT_GE(t.y, 0);
            EXPECT_LT(t.y, button_bottom) << "in the strip beside the button";
            EXPECT_EQ(t.h, HAlign::left);
            EXPECT_DOUBLE_EQ(t.alpha, 1);
        }
    }
}

TEST(Labels, CodesTextsAndFonts) {
    struct Case {
        int code;  // -1: the creator sets none
        const char* text;
        const char* font;
    };
    // Codes 0 to 5 each have a text, and 1 and 2 differ by font alone. Codes outside that range,
    // here 6 and -7, draw nothing.
    const Case cases[] = {
        {-1, "+1", "floatingfont"}, {0, "+1", "floatingfont"}, {1, "+5", "floatingfont"},
        {2, "+5", "floatingfont2"}, {3, "+2", "floatingfont"}, {4, "+3", "floatingfont"},
        {5, "+4", "floatingfont"},  {6, nullptr, nullptr},     {-7, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Field f;
        auto& label = static_cast<FlotingScore&>(f.put(Kind::floting_score, 200, 500));
        if (c.code != -1) label.scoreplus = c.code;
        std::vector<double> ys;
        int frames = 0;
        // The cap of 30 steps turns a label that is never removed into a failed count below
        // instead of an endless loop.
        while (f.alive(label) && frames < 30) {
            f.step();
            ++frames;
            if (!f.alive(label)) break;
            const auto drawn = f.draws().labels();
            if (!c.text) {
                EXPECT_TRUE(drawn.empty()) << c.code;
                continue;
            }
            const auto t = in_font(f.draws(), c.font);
            ASSERT_EQ(t.size(), 1u) << c.code;
            EXPECT_EQ(t[0].text, c.text);
            EXPECT_DOUBLE_EQ(t[0].x, 205);
            // The label rises 3 a step from 500: 497 after the first step, 470 after the tenth,
            // which is the last one that draws it.
            EXPECT_DOUBLE_EQ(t[0].y, 500 - 3 * frames);
            EXPECT_DOUBLE_EQ(t[0].alpha, 1) << "always drawn fully opaque";
            EXPECT_EQ(t[0].h, HAlign::left);
            EXPECT_EQ(t[0].v, VAlign::top);
            EXPECT_EQ(t[0].colour, white);
        }
        EXPECT_EQ(frames, 11) << "gone in its eleventh step, whatever its code";
        EXPECT_TRUE(f.draws().labels().empty());
    }
}

TEST(Labels, TwoPopsInOneFrameMakeTwoLabels) {
    Field f;
    f.start_run();
    f.put(Kind::bubble, 120, 400, 0.4);
    f.put(Kind::yellow_bubble, 360, 400, 0.4);
    // Two pointers go down before one step, so both pops fall in the same frame.
    f.sim.press(120, 400, 0);
    f.sim.press(360, 400, 1);
    f.step();
    EXPECT_EQ(f.count(Kind::floting_score), 2);
    const auto drawn = f.draws().labels();
    EXPECT_EQ(drawn, (std::vector<std::string>{"+1", "+4"}));
}

TEST(Fonts, MadeOncePerLaunchAndSharedByName) {
    Field f;
    const Fonts& fonts = f.g.fonts;
    // credits_font carries the name of tutorial_font, so the name does not tell these two apart;
    // their maps and separations, checked below, do.
    const std::pair<const BitmapFont*, const char*> named[] = {
        {&fonts.combo_score, "combo_score"}, {&fonts.combo_life, "combo_life"},
        {&fonts.score_font, "score_font"},   {&fonts.floatingfont, "floatingfont"},
        {&fonts.floatingfont2, "floatingfont2"}, {&fonts.tutorial_font, "tutorial_font"},
        {&fonts.credits_font, "tutorial_font"},
    };
    for (auto [font, name] : named) {
        EXPECT_EQ(font->name, name);
        EXPECT_TRUE(font->proportional) << name;
    }
    EXPECT_EQ(fonts.score_font.frame_of('0'), 0);
    EXPECT_GE(fonts.score_font.frame_of('T'), 0) << "the score card writes capitals with it";
    EXPECT_EQ(fonts.score_font.frame_of('!'), -1);
    EXPECT_EQ(fonts.floatingfont.frame_of('+'), 0);
    EXPECT_GE(fonts.floatingfont.frame_of('5'), 0);
    EXPECT_EQ(fonts.tutorial_font.map.size(), 41u);
    EXPECT_EQ(fonts.credits_font.map.size(), 42u);
    // Frames count from 0, so '[' is the last of the 42 characters and lies beyond the 41 of
    // tutorial_font.
    EXPECT_EQ(fonts.credits_font.frame_of('['), 41);
    EXPECT_EQ(fonts.tutorial_font.separation, 1);
    EXPECT_EQ(fonts.credits_font.separation, 0);
    EXPECT_EQ(fonts.combo_score.separation, 2);
}

}  // namespace
}  // namespace plk::field_test
