// What the system back key means and whether the screen stays awake, along a real launch:
// splash and title leave, the pages go back, a run pauses and keeps the screen awake, and a
// pause or game over lets it sleep; and when a platform holds the frames of an unwatched run.
#include "game/system_keys.hpp"

#include "flow_fixture.hpp"

namespace plk::flow_testing {
namespace {

TEST(SystemKeys, BackLeavesAtTheRootAndGoesBackFromEveryPage) {
    Simulation sim(config(Os::android));
    Game& g = sim.game();
    sim.step();
    EXPECT_EQ(system_back(g), SystemBack::leave) << "boot";
    ASSERT_TRUE(sim.run_until([&] { return g.exists(Kind::publisher); }, 10));
    EXPECT_EQ(system_back(g), SystemBack::leave) << "splash";
    to_title(sim);
    EXPECT_EQ(system_back(g), SystemBack::leave) << "title";
    EXPECT_FALSE(keeps_screen_awake(g));

    struct Page {
        Kind button;
        const char* scene;
    };
    for (const Page p : {Page{Kind::tutorial_button, "tutorial_room"}, Page{Kind::information_button, "info_room"},
                         Page{Kind::hi_score_button, "hiscore_room"}}) {
        press_on(sim, p.button);
        ASSERT_TRUE(sim.run_until([&] { return g.scene_name() == p.scene && !g.exists(Kind::fade_out); }, 200))
            << p.scene;
        sim.run(25);
        EXPECT_EQ(system_back(g), SystemBack::backspace) << p.scene;
        EXPECT_FALSE(keeps_screen_awake(g)) << p.scene;
        // What the shell sends for it brings the title back.
        sim.key(Key::backspace);
        to_title(sim);
        EXPECT_EQ(system_back(g), SystemBack::leave) << "back from " << p.scene;
    }
}

TEST(SystemKeys, ARunPausesOnBackAndKeepsTheScreenAwakeUntilPauseOrGameOver) {
    Simulation sim(config(Os::android));
    Game& g = sim.game();
    to_title(sim);
    press_on(sim, Kind::play_button);
    ASSERT_TRUE(sim.run_until([&] { return g.exists(Kind::counter_controller) && g.exists(Kind::controller); }, 100));
    EXPECT_TRUE(keeps_screen_awake(g)) << "the countdown";
    EXPECT_EQ(system_back(g), SystemBack::pause) << "the countdown";
    ASSERT_TRUE(sim.run_until([&] { return g.per().start == 1; }, 300));
    sim.step();
    EXPECT_TRUE(keeps_screen_awake(g));
    ASSERT_EQ(system_back(g), SystemBack::pause);
    EXPECT_FALSE(unattended_run(g)) << "its pause button pauses it";

    // The shell pauses through the focus-loss path.
    InputEvent lost;
    lost.type = InputEvent::Type::focus_lost;
    sim.inject(lost);
    sim.step();
    ASSERT_TRUE(g.exists(Kind::sys_pause));
    EXPECT_FALSE(keeps_screen_awake(g)) << "paused";
    EXPECT_EQ(system_back(g), SystemBack::ignore) << "paused";
    EXPECT_FALSE(unattended_run(g)) << "paused";

    // Enter ends the pause without a pause button: nothing pauses the rest of the run, which a
    // platform holds instead while nobody watches.
    sim.key(Key::enter);
    ASSERT_TRUE(sim.run_until([&] { return !g.exists(Kind::sys_pause); }, 100));
    sim.step();
    EXPECT_TRUE(keeps_screen_awake(g)) << "resumed";
    EXPECT_FALSE(can_pause(g));
    EXPECT_EQ(system_back(g), SystemBack::ignore) << "no pause button";
    EXPECT_TRUE(unattended_run(g));

    g.st.health = 0;
    ASSERT_TRUE(sim.run_until([&] { return g.exists(Kind::game_over); }, 600));
    EXPECT_FALSE(keeps_screen_awake(g)) << "game over";
    EXPECT_EQ(system_back(g), SystemBack::ignore) << "game over";
    EXPECT_FALSE(unattended_run(g)) << "game over";
}

}  // namespace
}  // namespace plk::flow_testing
