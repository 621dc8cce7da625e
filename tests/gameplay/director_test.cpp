// The director's game-over test, the launch's game-wide state and the tap test over ten pointers.
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

TEST(Launch, GameWideEntityStartsTheMusicAndHoldsItsInitialFlags) {
    // A bare simulation instead of Field, because Field steps twice on its way to the play scene
    // and the event log covers only the latest frame, so the music's start would no longer be in
    // it.
    Simulation sim;
    sim.step();
    const Persistent& p = sim.game().per();
    EXPECT_EQ(p.start, 0);
    EXPECT_EQ(p.play, 0);
    EXPECT_EQ(p.bubbles, 1);
    EXPECT_EQ(p.soundonoff, 1);
    EXPECT_EQ(p.newscore, 0);
    EXPECT_EQ(p.choose_action, SceneCode::none);
    EXPECT_EQ(sim.game().st.hscore, 0);
    int music = 0;
    // The whole event is compared, so priority and looping count too. The tally catches a second
    // start in the same frame, which playing() below could not tell from one.
    for (const std::string& e : sim.events())
        if (e == R"({"op":"play","sound":"runner_2","priority":0,"loop":true})") ++music;
    EXPECT_EQ(music, 1);
    EXPECT_TRUE(sim.audio().playing(Sound::runner_2));
}

// The score and health are spoiled first, so that the values read afterwards can only come from
// the new director. No frame runs in between: the reset belongs to its creation.
TEST(Director, StartsTheRunWithScoreZeroAndFiftyHealth) {
    Field f;
    f.g.st.score = 77;
    f.g.st.health = 3;
    f.g.remove(*active_controller(f.g));
    f.put(Kind::controller, 0, 0);
    EXPECT_EQ(f.g.st.score, 0);
    EXPECT_EQ(f.g.st.health, 50);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 0);
}

// Two bursts in one frame take health from 1 to -1; the run still ends exactly once.
TEST(Director, TwoBurstsInOneFrameEndTheRunOnce) {
    Field f;
    f.start_run();
    f.g.st.health = 1;
    // Even the smallest growth of a frame, 0.001, takes 0.9995 to 1.0005 and past the limit of 1,
    // so both burst in the next frame whatever the seed draws.
    f.put(Kind::bubble, 120, 300, 0.9995);
    f.put(Kind::bubble, 320, 500, 0.9995);
    f.step();
    // Both bubbles are younger than the director, whose test this frame still saw 1. The next one
    // sees -1, so the run must end at any value of zero or below, not at exactly zero.
    EXPECT_EQ(f.g.st.health, -1);
    f.step(3);
    EXPECT_EQ(f.count(Kind::game_over), 1);
    EXPECT_EQ(f.count(Kind::controller), 0);
}

// The test runs once per frame in the director's own end step: a burst handled after it waits
// for the next frame, one handled before it ends the run in the same frame.
TEST(Director, GameOverTestSeesOnlyBurstsHandledBeforeIt) {
    struct Case {
        bool bubble_first;
        int panels_in_burst_frame;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        Field f;
        f.start_run();
        // Entities take their turn in order of creation. Replacing the director after the bubble
        // is made puts the bubble's burst ahead of the game-over test.
        if (c.bubble_first) {
            f.g.remove(*active_controller(f.g));
            f.put(Kind::bubble, 200, 400, 0.9995);
            f.put(Kind::controller, 0, 0);
        } else {
            f.put(Kind::bubble, 200, 400, 0.9995);
        }
        // Must come after the director is made, since its creation puts health back to 50.
        f.g.st.health = 1;
        f.step();
        EXPECT_EQ(f.g.st.health, 0);
        EXPECT_EQ(f.count(Kind::game_over), c.panels_in_burst_frame) << c.bubble_first;
        // The late case gets its panel here; in the early case the count must stay at the one it
        // already has.
        f.step();
        EXPECT_EQ(f.count(Kind::game_over), 1) << c.bubble_first;
    }
}

TEST(Director, NewBestOnlyForAStrictlyHigherScore) {
    struct Case {
        std::int64_t hscore, score, hscore_after;
        int newscore;
    };
    const Case cases[] = {
        {0, 0, 0, 0},      // first run of a launch ending at 0
        {40, 40, 40, 0},   // equal
        {40, 39, 40, 0},   // lower
        {40, 41, 41, 1},   // higher
    };
    for (const Case& c : cases) {
        Field f;
        f.g.st.hscore = c.hscore;
        f.g.st.score = c.score;
        // The run is never started here: the director's health test does not depend on it, so a
        // single frame settles the best score.
        f.g.st.health = 0;
        f.step();
        EXPECT_EQ(f.g.st.hscore, c.hscore_after) << c.score;
        EXPECT_EQ(f.per().newscore, c.newscore) << c.score;
        EXPECT_EQ(f.count(Kind::game_over), 1);
    }
}

TEST(Director, HealthEndingFreezesTheFieldKindsAndNothingElse) {
    Field f;
    f.start_run();
    std::vector<Entity*> field;
    for (Kind k : field_kinds) field.push_back(&f.put(k, 240, 400));
    Entity& icon = f.put(Kind::bomb_detonator_icon, 419, 71);
    Entity& explosion = f.put(Kind::explosion_bomb, 100, 600);
    Entity& label = f.put(Kind::floting_score, 100, 600);
    Entity* hud = f.g.first(Kind::score_hud);
    ASSERT_NE(hud, nullptr);
    // Read before the ending frame. The field is younger than the director, so the freeze comes
    // before its turn and not even that frame's growth may show.
    const double bubble_scale = field[0]->xscale;
    f.g.st.health = 0;
    f.step();
    for (Entity* e : field) EXPECT_TRUE(e->frozen()) << name_of(e->kind());
    for (Entity* e : {&icon, &explosion, &label, hud}) EXPECT_FALSE(e->frozen()) << name_of(e->kind());
    f.step(5);
    EXPECT_DOUBLE_EQ(field[0]->xscale, bubble_scale);
    // Freezing also takes an entity out of the picture: the icon is still drawn, the frozen
    // bubbles are not.
    EXPECT_TRUE(f.draws().of(Sprite::spr_bomb_detonator_icon).size() == 1);
    EXPECT_TRUE(f.draws().of(Sprite::spr_bubble).empty());
}

// Six tapped black bombs raise the charge past 5 and bring the icon in the same frame; five do not.
TEST(Director, SixthTappedBlackBombBringsTheIcon) {
    Field f;
    // The bombs stand 72 apart, from x 60 to 420, so each tap reaches just one. They take taps
    // without a started run, unlike the bubbles.
    for (int i = 0; i < 6; ++i) f.put(Kind::bomb_detonator, 60 + 72 * i, 400);
    for (int i = 0; i < 5; ++i) f.tap(60 + 72 * i, 400);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 5);
    f.step(3);
    EXPECT_EQ(f.count(Kind::bomb_detonator_icon), 0);
    f.tap(60 + 72 * 5, 400);
    EXPECT_EQ(active_controller(f.g)->bombcounter, 6);
    ASSERT_EQ(f.count(Kind::bomb_detonator_icon), 1);
    EXPECT_EQ(f.g.first(Kind::bomb_detonator_icon)->x, 419);
    EXPECT_EQ(f.g.first(Kind::bomb_detonator_icon)->y, 71);
    // The charge is put above 5 again, so only the icon already there can hold back another.
    active_controller(f.g)->bombcounter = 9;
    f.step(3);
    EXPECT_EQ(f.count(Kind::bomb_detonator_icon), 1) << "while an icon exists no second one is made";
}

TEST(Director, FrameThatEndsTheRunAndPassesTheChargeDoesBoth) {
    Field f;
    // Both conditions are set by hand to meet in one director's turn. The ending removes the
    // director, yet the icon must still come from that same turn.
    active_controller(f.g)->bombcounter = 6;
    f.g.st.health = 0;
    f.step();
    EXPECT_EQ(f.count(Kind::game_over), 1);
    EXPECT_EQ(f.count(Kind::bomb_detonator_icon), 1);
    EXPECT_EQ(f.count(Kind::controller), 0);
}

// The tap test: every pointer that went down this frame, on each entity for itself.
TEST(TapTest, PointersAndOverlaps) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> bubbles;
        std::vector<std::pair<double, double>> presses;  // pointer i at presses[i]
        int popped;
    };
    const Case cases[] = {
        {"two pointers on two bubbles", {{100, 300}, {350, 600}}, {{100, 300}, {350, 600}}, 2},
        {"one press on two overlapping bubbles", {{200, 400}, {220, 410}}, {{210, 405}}, 2},
        {"the last of ten pointers", {{300, 300}}, {{10, 790}, {10, 790}, {10, 790}, {10, 790}, {10, 790},
                                                    {10, 790}, {10, 790}, {10, 790}, {10, 790}, {300, 300}}, 1},
        {"a press beside the bubble", {{200, 400}}, {{260, 400}}, 0},
    };
    for (const Case& c : cases) {
        Field f;
        f.start_run();
        for (auto [x, y] : c.bubbles) f.put(Kind::bubble, x, y, 0.4);
        // All presses are queued before the single step, so they go down in the same frame. In the
        // overlap row the press lies 10 across and 5 down from one bubble's centre, and as far the
        // other way from the second's.
        for (std::size_t i = 0; i < c.presses.size(); ++i)
            f.sim.press(c.presses[i].first, c.presses[i].second, static_cast<int>(i));
        f.step();
        // A plain bubble is worth 1 point and has no armour at score 0, so the score equals the
        // number popped.
        EXPECT_EQ(f.g.st.score, c.popped) << c.name;
        EXPECT_EQ(f.count(Kind::pop_burst), c.popped) << c.name;
    }
}

TEST(TapTest, HeldPointerPopsNothingAfterItsFirstFrame) {
    Field f;
    f.start_run();
    f.sim.press(200, 400, 3);
    f.step();
    // Placed only after the press has had its first frame, so the pointer is already held when the
    // bubble appears beneath it.
    f.put(Kind::bubble, 200, 400, 0.4);
    // Five frames add at most 5 times 0.003, taking the scale from 0.4 to 0.415, so the bubble
    // cannot burst and spoil the count.
    f.step(5);
    EXPECT_EQ(f.g.st.score, 0);
    EXPECT_EQ(f.count(Kind::bubble), 1);
    // Letting go and pressing again with no frame in between still counts as a new press of the
    // same pointer.
    f.sim.release(3);
    f.sim.press(200, 400, 3);
    f.step();
    EXPECT_EQ(f.g.st.score, 1);
}

}  // namespace
}  // namespace plk::field_test
