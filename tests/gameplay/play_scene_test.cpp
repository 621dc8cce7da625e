// The restart scene: what it holds at its start, and a run played in it from its countdown.
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

TEST(PlayScene, HoldsTheDirectorAFieldOfBubblesTheHudAndThePause) {
    Field f(7, false);
    EXPECT_EQ(f.g.scene_name(), "room5");
    EXPECT_EQ(f.count(Kind::controller), 1);
    EXPECT_EQ(f.count(Kind::score_hud), 1);
    ASSERT_EQ(f.count(Kind::pause), 1);
    EXPECT_DOUBLE_EQ(f.g.first(Kind::pause)->x, 250);
    EXPECT_DOUBLE_EQ(f.g.first(Kind::pause)->y, 48);
    int bubbles = 0;
    f.g.each(Kind::bubble, [&](Entity& b) {
        ++bubbles;
        EXPECT_GE(b.y, 150) << "below the HUD strip";
        EXPECT_LE(b.y, 760);
        EXPECT_GE(b.x, 75 - 1e-9) << "a bubble about to burst stays on the field";
        EXPECT_LE(b.x, 480 - 75 + 1e-9);
    });
    EXPECT_GE(bubbles, 10);
    EXPECT_LE(bubbles, 14);
}

// From its countdown the run starts on its 138th frame; a tapped bubble then scores and is
// replaced, and bursts end the run by health.
TEST(PlayScene, ARunFromTheScenesOwnCountdown) {
    Field f(7, false);
    ASSERT_EQ(f.count(Kind::counter_controller), 1);
    f.step(137);  // the scene's first frame made it: 138 frames from that one
    EXPECT_EQ(f.per().start, 0);
    f.step();
    EXPECT_EQ(f.per().start, 1);
    Entity* b = f.g.first(Kind::bubble);
    ASSERT_NE(b, nullptr);
    const int field = f.count(Kind::bubble);
    f.tap(b->x, b->y);
    EXPECT_EQ(f.g.st.score, 1);
    EXPECT_EQ(f.count(Kind::bubble), field - 1);
    EXPECT_TRUE(f.run_until_panel(3000));
    EXPECT_LE(f.g.st.health, 0);
}

}  // namespace
}  // namespace plk::field_test
