// The launch through boot and splash, the cover and uncover of scene changes, scene codes and
// the scenes' start actions.
#include <optional>
#include <vector>

#include "flow_fixture.hpp"
#include "gameplay/controller.hpp"
#include "screens/fades.hpp"
#include "screens/scene_flow.hpp"

namespace plk {
namespace {

using namespace flow_testing;

// Frame in which the splash scene starts (frame 0 runs the boot).
constexpr std::uint64_t splash_start = 1;
constexpr int splash_frames = 120;  // 2 s at 60 frames a second

std::optional<std::uint64_t> first_frame(Simulation& sim, const std::function<bool()>& pred,
                                         std::uint64_t limit = 400) {
    for (std::uint64_t i = 0; i < limit; ++i) {
        const std::uint64_t f = sim.game().frame();
        sim.step();
        if (pred()) return f;
    }
    return std::nullopt;
}

TEST(FlowLaunch, BootSplashAndTitleArriveOnTheirFrames) {
    Simulation sim(config());
    Game& g = sim.game();
    sim.step();
    EXPECT_EQ(g.scene_name(), "room6");
    EXPECT_FALSE(g.exists(Kind::fade_in));  // the boot hands over without a fade
    sim.step();
    ASSERT_EQ(g.scene_name(), "splash_room");
    EXPECT_TRUE(g.exists(Kind::publisher));
    EXPECT_EQ(g.first(Kind::publisher)->timer(0), splash_frames);

    const auto cover = first_frame(sim, [&] { return g.exists(Kind::fade_in); });
    ASSERT_TRUE(cover);
    EXPECT_EQ(*cover, splash_start + splash_frames);
    EXPECT_EQ(g.per().choose_action, SceneCode::title);
    EXPECT_NEAR(g.first(Kind::fade_in)->image_alpha, 0.03, 1e-12);  // first end step done

    const auto title = first_frame(sim, [&] { return g.scene_name() == "room4"; });
    ASSERT_TRUE(title);
    EXPECT_EQ(*title, splash_start + splash_frames + 34);
    // Arrives covered, and the uncover takes 11 end steps counting this frame's.
    ASSERT_TRUE(g.exists(Kind::fade_out));
    EXPECT_NEAR(g.first(Kind::fade_out)->image_alpha, 0.9, 1e-12);
    EXPECT_FALSE(g.exists(Kind::publisher));
    sim.run(9);
    EXPECT_TRUE(g.exists(Kind::fade_out));
    EXPECT_EQ(g.per().choose_action, SceneCode::title);
    sim.step();
    EXPECT_FALSE(g.exists(Kind::fade_out));
    EXPECT_EQ(g.per().choose_action, SceneCode::none);
}

TEST(FlowLaunch, SplashEndAsksForAnInterstitialAndTitleStartLoadsOne) {
    Simulation sim(config(Os::android));
    Game& g = sim.game();
    bool shown = false;
    while (g.scene_name() != "room4" && g.frame() < 400) {
        sim.step();
        if (any_event(sim, "ads_show")) {
            shown = true;
            EXPECT_EQ(g.scene_name(), "splash_room");
            EXPECT_FALSE(any_event(sim, "ads_load"));
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(any_event(sim, "ads_load"));
    EXPECT_EQ(g.per().bubbles, 1);
}

// A press with `left` frames on the splash timer: fewer than 20 hurries the cover to 2 frames
// later, otherwise it changes nothing. A negative `left` presses that many frames after the
// cover began, when the spent timer counts as having fewer than 20 left.
struct SplashPress {
    int left;
    std::vector<std::uint64_t> covers;  // frames in which a fade_in was made
};

class SplashPressTest : public ::testing::TestWithParam<SplashPress> {};

TEST_P(SplashPressTest, CoverStartsWhereThePressRuleSays) {
    const SplashPress c = GetParam();
    Simulation sim(config());
    Game& g = sim.game();
    // After frame k's timer phase the splash timer reads 121 - k.
    const std::uint64_t press_frame = splash_start + splash_frames - c.left;
    std::vector<std::uint64_t> covers;
    std::optional<std::uint64_t> title;
    while (!title && g.frame() < 400) {
        const std::uint64_t f = g.frame();
        if (f == press_frame) sim.press(100, 100);
        const int before = g.count(Kind::fade_in);
        sim.step();
        if (g.scene_name() == "room4") title = f;
        else if (g.count(Kind::fade_in) > before) covers.push_back(f);
    }
    EXPECT_EQ(covers, c.covers);
    ASSERT_TRUE(title);
    // The title starts when the first cover completes, whatever came after it.
    EXPECT_EQ(*title, c.covers.front() + 34);
    EXPECT_EQ(g.per().choose_action, SceneCode::title);
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashPressTest,
                         ::testing::Values(SplashPress{25, {121}}, SplashPress{20, {121}},
                                           SplashPress{19, {104}}, SplashPress{15, {108}},
                                           SplashPress{-5, {121, 128}}));

// From the uncovered title: a request with a code, run until the change. Every completed cover
// zeroes the score, whatever the code.
struct CodeCase {
    int code;  // a `choose_action` value, some of them naming no scene
    const char* scene;  // the scene after the change
    bool changes;       // a scene change is performed (a restart counts)
};

class SceneCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(SceneCodeTest, CoverCompletesOnItsEleventhEndStepAndZeroesTheScore) {
    const CodeCase c = GetParam();
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.st.score = 77;
    request_scene(g, static_cast<SceneCode>(c.code));
    sim.run(10);
    EXPECT_EQ(g.st.score, 77);
    EXPECT_TRUE(g.exists(Kind::fade_in));
    EXPECT_FALSE(g.exists(Kind::fade_out));
    sim.step();  // the 11th end step
    EXPECT_EQ(g.st.score, 0);
    EXPECT_FALSE(g.exists(Kind::fade_in));
    ASSERT_TRUE(g.exists(Kind::fade_out));
    sim.step();
    EXPECT_EQ(g.scene_name(), c.scene);
    EXPECT_EQ(any_event(sim, "scene"), c.changes);
    sim.run(9);
    EXPECT_TRUE(g.exists(Kind::fade_out));
    sim.step();  // the uncover's 11th end step
    EXPECT_FALSE(g.exists(Kind::fade_out));
    EXPECT_EQ(g.per().choose_action, SceneCode::none);
}

INSTANTIATE_TEST_SUITE_P(Codes, SceneCodeTest,
                         ::testing::Values(CodeCase{0, "room4", false}, CodeCase{1, "room4", true},
                                           CodeCase{2, "tutorial_room", true},
                                           CodeCase{3, "info_room", true},
                                           CodeCase{4, "hiscore_room", true},
                                           CodeCase{5, "room4", true}, CodeCase{6, "room5", true},
                                           CodeCase{9, "room4", false}, CodeCase{-3, "room4", false}));

TEST(FlowCover, ChoiceIsReadWhenTheFirstCoverCompletes) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    request_scene(g, SceneCode::tutorial);
    sim.run(3);
    request_scene(g, SceneCode::info);  // overwrites the pending code
    sim.run(7);
    EXPECT_EQ(g.count(Kind::fade_in), 2);
    sim.step();  // the first cover's 11th end step
    EXPECT_EQ(g.per().choose_action, SceneCode::info);
    sim.step();
    EXPECT_EQ(g.scene_name(), "info_room");
    // The later cover went with the old scene; one uncover, then nothing pending.
    EXPECT_FALSE(g.exists(Kind::fade_in));
    sim.run(11);
    EXPECT_FALSE(g.exists(Kind::fade_out));
    EXPECT_EQ(g.per().choose_action, SceneCode::none);
    EXPECT_EQ(g.scene_name(), "info_room");
}

TEST(FlowCover, TwoMenuButtonsPressedApartGoWhereTheLaterOneAsked) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    press_on(sim, Kind::tutorial_button);     // frame 0: its cover starts at 10
    sim.run(2);
    press_on(sim, Kind::information_button);  // frame 3: its cover starts at 13
    sim.run(9);                               // frame 12
    EXPECT_EQ(g.count(Kind::fade_in), 1);
    sim.step();                               // frame 13
    EXPECT_EQ(g.count(Kind::fade_in), 2);
    EXPECT_EQ(g.per().choose_action, SceneCode::info);
    sim.run(7);                               // frame 20: the first cover completes
    EXPECT_EQ(g.scene_name(), "room4");
    sim.step();
    EXPECT_EQ(g.scene_name(), "info_room");
}

TEST(FlowCover, UncoverEndClearsTheNewBestMark) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.per().newscore = 1;
    request_scene(g, SceneCode::hiscore);
    sim.run(12);
    EXPECT_EQ(g.scene_name(), "hiscore_room");
    EXPECT_EQ(g.per().newscore, 1);  // lasts until the uncover ends
    sim.run(20);
    EXPECT_FALSE(g.exists(Kind::fade_out));
    EXPECT_EQ(g.per().newscore, 0);
}

TEST(FlowCover, DirectChangeKeepsTheScore) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.st.score = 77;
    g.goto_scene("room4");
    sim.step();
    EXPECT_TRUE(any_event(sim, "scene", {{"to", "room4"}}));
    sim.step();
    EXPECT_EQ(g.st.score, 77);
    EXPECT_FALSE(g.exists(Kind::fade_in));
    EXPECT_FALSE(g.exists(Kind::fade_out));
}

TEST(FlowStart, StaleNewBestFromADirectReturnIsClearedWhenTheNextRunBegins) {
    // A desktop run that set a new launch best but did not enter the table comes back to the
    // title without a fade: nothing uncovers, so the mark would outlive the run.
    Simulation sim(config(Os::windows));
    Game& g = sim.game();
    to_title(sim);
    g.per().newscore = 1;
    g.st.score = 12;
    g.goto_scene("room4");
    sim.run(30);
    ASSERT_EQ(g.scene_name(), "room4");
    EXPECT_EQ(g.per().newscore, 1);  // the direct path itself keeps every value
    EXPECT_EQ(g.st.score, 12);
    press_on(sim, Kind::play_button);
    EXPECT_EQ(g.per().newscore, 0);
    EXPECT_EQ(g.per().play, 1);
    sim.run(10);
    ASSERT_NE(active_controller(g), nullptr);
    EXPECT_EQ(g.st.score, 0);  // the director's start, not a cover
}

TEST(FlowStart, PlaySceneStartsItsOwnCountdownAndClearsAStaleMark) {
    Simulation sim(config(Os::ios));
    Game& g = sim.game();
    to_title(sim);
    // A run that ended as a new best, followed by a change that no uncover ends.
    g.per().newscore = 1;
    g.per().bubbles = 1;
    g.goto_scene("room5");
    sim.step();
    ASSERT_EQ(g.scene_name(), "room5");
    EXPECT_TRUE(any_event(sim, "ads_load"));
    EXPECT_TRUE(any_event(sim, "sound_gain", {{"sound", "runner_2"}, {"gain", "1"}}));
    EXPECT_EQ(g.per().bubbles, 0);
    EXPECT_EQ(g.per().newscore, 0);
    ASSERT_EQ(g.count(Kind::counter_controller), 1);
    const Entity* countdown = g.first(Kind::counter_controller);
    EXPECT_EQ(countdown->x, -391);
    EXPECT_EQ(countdown->y, 370);
}

TEST(FlowStart, SoundOffLeavesTheMusicGainAlone) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.per().soundonoff = 0;
    for (const char* scene : {"room4", "room5"}) {
        g.goto_scene(scene);
        sim.step();
        EXPECT_EQ(g.scene_name(), scene);
        EXPECT_FALSE(any_event(sim, "sound_gain")) << scene;
    }
}

}  // namespace
}  // namespace plk
