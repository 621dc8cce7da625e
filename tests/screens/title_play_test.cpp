// The title screen: the play press turning the title into a run in place, and the menu buttons.
#include <vector>

#include "flow_fixture.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/scene_flow.hpp"

namespace plk {
namespace {

using namespace flow_testing;

int menu_buttons(Game& g) {
    int n = 0;
    for (const MenuMember& m : menu_members) n += g.count(m.kind);
    return n;
}

class TitlePlay : public ::testing::Test {
protected:
    TitlePlay() : sim(config()), g(sim.game()) { to_title(sim); }
    Simulation sim;
    Game& g;
};

// What exists in frame n after the play press (the press frame is frame 0).
struct Moment {
    int frame;
    bool logo, play, background, director;
    int buttons;     // menu buttons plus the sound toggle
    int bubbles;     // active (unfrozen) field bubbles
    bool run_begun;  // `start` of the game-wide entity
};

TEST_F(TitlePlay, PressTurnsTheTitleIntoARunOnTheTimeline) {
    const std::vector<Moment> timeline{
        {0, true, true, true, false, 6, 0, false},     {9, true, true, true, false, 6, 0, false},
        {10, true, false, true, true, 0, 12, false},   {14, true, false, true, true, 0, 12, false},
        {15, false, false, true, true, 0, 12, false},  {24, false, false, true, true, 0, 12, false},
        {25, false, false, false, true, 0, 12, false}, {137, false, false, false, true, 0, 12, false},
        {138, false, false, false, true, 0, 12, true},
    };
    ASSERT_EQ(g.count(Kind::bubble), 0);  // frozen under the title
    ASSERT_GT(g.count(Kind::title_bubble), 0);
    g.per().newscore = 1;  // left over by a run that came back without a fade
    press_on(sim, Kind::play_button);
    int frame = 0;
    for (const Moment& m : timeline) {
        sim.run(static_cast<std::uint64_t>(m.frame - frame));
        frame = m.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(g.exists(Kind::title), m.logo);
        EXPECT_EQ(g.exists(Kind::play_button), m.play);
        EXPECT_EQ(g.exists(Kind::tittle_background), m.background);
        EXPECT_EQ(g.exists(Kind::controller), m.director);
        EXPECT_EQ(g.exists(Kind::pause), m.director);
        EXPECT_EQ(menu_buttons(g) + g.count(Kind::sound_controller_on), m.buttons);
        EXPECT_EQ(g.count(Kind::bubble), m.bubbles);
        EXPECT_EQ(g.per().start, m.run_begun ? 1 : 0);
        EXPECT_EQ(g.scene_name(), "room4");
        if (frame == 0) {
            EXPECT_EQ(g.per().play, 1);
            EXPECT_EQ(g.per().bubbles, 0);
            EXPECT_EQ(g.per().newscore, 0);
            EXPECT_EQ(g.count(Kind::title_bubble), 0);  // gone in the press frame
            const Entity* countdown = g.first(Kind::counter_controller);
            ASSERT_NE(countdown, nullptr);
            EXPECT_EQ(countdown->x, -391);
            EXPECT_EQ(countdown->y, 370);
        }
        if (frame == 10) {
            EXPECT_EQ(g.first(Kind::pause)->x, 250);
            EXPECT_EQ(g.first(Kind::pause)->y, 48);
        }
    }
    EXPECT_FALSE(g.exists(Kind::fade_in));
}

TEST_F(TitlePlay, LogoAndBackgroundSlideOutAlongTheirPaths) {
    const Entity* bg = g.first(Kind::tittle_background);
    ASSERT_NE(bg, nullptr);
    press_on(sim, Kind::play_button);  // frame 0
    const Entity* logo = g.first(Kind::title);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->x, 238);
    EXPECT_EQ(logo->y, 235);
    double last_scale = logo->xscale, last_x = logo->x, last_y = bg->y;
    int pulse_steps = 0;
    for (int f = 1; f <= 24; ++f) {
        sim.step();
        SCOPED_TRACE("frame " + std::to_string(f));
        if (f < 15) {
            EXPECT_LT(logo->x, last_x);
            if (logo->xscale != last_scale) ++pulse_steps;  // the pulse goes on while sliding
            last_x = logo->x;
            last_scale = logo->xscale;
        } else {
            EXPECT_FALSE(g.exists(Kind::title));  // reached (-288, 225) and removed itself
        }
        // The background starts when the play button goes, at frame 10.
        if (f <= 10) {
            EXPECT_EQ(bg->y, 0);
        } else {
            EXPECT_LT(bg->y, last_y);
        }
        EXPECT_EQ(bg->x, 0);
        last_y = bg->y;
    }
    // Only the turning frame, if it falls here, leaves the scale unchanged.
    EXPECT_GE(pulse_steps, 13);
    EXPECT_GT(bg->y, -800);  // frame 24: one begin phase left
}

TEST_F(TitlePlay, SecondPressOnPlayDoesNothing) {
    press_on(sim, Kind::play_button);
    sim.run(3);
    const Entity* play = g.first(Kind::play_button);
    ASSERT_NE(play, nullptr);
    const double alpha = play->image_alpha;
    press_on(sim, Kind::play_button);
    EXPECT_FALSE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    EXPECT_EQ(g.count(Kind::counter_controller), 1);
    EXPECT_NEAR(play->image_alpha, alpha - 0.1, 1e-9);
}

// A scene button pressed and the play button pressed in either order: the button fades at 0.2
// per step while both apply and goes without a scene change.
struct Overlap {
    Kind button;
    int button_at, play_at;  // press frames, counted from the first press
    int gone_at;
};

class TitleOverlap : public ::testing::TestWithParam<Overlap> {};

TEST_P(TitleOverlap, SceneButtonGoesWithoutSceneChangeOnceRunBegins) {
    const Overlap c = GetParam();
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.st.g_HighScoreShowInsert = HighScoreMode::new_entry;
    for (int f = 0; f <= 40; ++f) {
        if (f == c.button_at) {
            Entity* b = g.first(c.button);
            sim.press(b->x, b->y);
        }
        if (f == c.play_at) {
            Entity* p = g.first(Kind::play_button);
            sim.press(p->x, p->y);
        }
        sim.step();
        if (f == c.gone_at - 1) {
            EXPECT_TRUE(g.exists(c.button)) << f;
        }
        if (f == c.gone_at) {
            EXPECT_FALSE(g.exists(c.button)) << f;
        }
        EXPECT_FALSE(g.exists(Kind::fade_in)) << f;
    }
    EXPECT_EQ(g.scene_name(), "room4");
    EXPECT_EQ(g.per().choose_action, SceneCode::none);
    if (c.button == Kind::hi_score_button) {
        EXPECT_EQ(g.st.g_HighScoreShowInsert, HighScoreMode::show);
    }
}

// A button pressed after play, or never pressed, goes with the menu once its opacity falls below 0.
INSTANTIATE_TEST_SUITE_P(Title, TitleOverlap,
                         ::testing::Values(Overlap{Kind::tutorial_button, 0, 5, 7},
                                           Overlap{Kind::information_button, 0, 10, 10},
                                           Overlap{Kind::hi_score_button, 2, 0, 6},
                                           Overlap{Kind::tutorial_button, 3, 0, 6},
                                           Overlap{Kind::information_button, -1, 0, 10}));

// A scene button pressed on the title: gone on its 11th step, cover made that frame, the new
// scene starts 21 frames after the press.
struct SceneButton {
    Kind button;
    const char* scene;
};

class TitleSceneButton : public ::testing::TestWithParam<SceneButton> {};

TEST_P(TitleSceneButton, PressLeadsToItsSceneTwentyOneFramesLater) {
    const SceneButton c = GetParam();
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.st.g_HighScoreShowInsert = HighScoreMode::not_qualified;
    press_on(sim, c.button);
    EXPECT_TRUE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    EXPECT_EQ(g.first(c.button)->image_frame(), 1);
    press_on(sim, c.button);  // ignored: one sound only
    EXPECT_FALSE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    sim.run(8);  // frame 9
    EXPECT_TRUE(g.exists(c.button));
    EXPECT_FALSE(g.exists(Kind::fade_in));
    sim.step();  // frame 10
    EXPECT_FALSE(g.exists(c.button));
    EXPECT_TRUE(g.exists(Kind::fade_in));
    sim.run(10);  // frame 20
    EXPECT_EQ(g.scene_name(), "room4");
    sim.step();  // frame 21
    EXPECT_EQ(g.scene_name(), c.scene);
    EXPECT_EQ(g.st.g_HighScoreShowInsert,
              c.button == Kind::hi_score_button ? HighScoreMode::show : HighScoreMode::not_qualified);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleSceneButton,
                         ::testing::Values(SceneButton{Kind::tutorial_button, "tutorial_room"},
                                           SceneButton{Kind::information_button, "info_room"},
                                           SceneButton{Kind::hi_score_button, "hiscore_room"}));

TEST(TitleMenu, RateAndShareStillActAfterPlayAndFadeAtTheUsualPace) {
    Simulation sim(config(Os::android, false));
    Game& g = sim.game();
    to_title(sim);
    press_on(sim, Kind::play_button);  // frame 0
    press_on(sim, Kind::rate_button);  // frame 1
    EXPECT_TRUE(any_event(sim, "open_url", {{"url", g.settings.store_url}}));
    press_on(sim, Kind::rate_button);  // frame 2: once only
    EXPECT_FALSE(any_event(sim, "open_url"));
    EXPECT_FALSE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    for (int f = 3; f <= 4; ++f) {  // every press on share acts
        press_on(sim, Kind::share_button);
        EXPECT_TRUE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
        EXPECT_TRUE(any_event(sim, "sign_in"));
        EXPECT_TRUE(any_event(sim, "show_leaderboards"));
    }
    sim.run(5);  // frame 9: their press did not change the frame, so they fade at 0.1 only
    EXPECT_TRUE(g.exists(Kind::rate_button));
    EXPECT_TRUE(g.exists(Kind::share_button));
    sim.step();
    EXPECT_FALSE(g.exists(Kind::rate_button));
    EXPECT_FALSE(g.exists(Kind::share_button));
    EXPECT_EQ(g.scene_name(), "room4");
}

// The share button per system: sound on every press; on Windows nothing more. Elsewhere a
// sign-in on Android when signed out, then the request to show the leaderboards, which the
// platforms this game runs on answer with the game's own high-score table (showing the table
// only). The button itself keeps its frame (frame 2 on iOS) and does not fade.
struct ShareCase {
    Os os;
    bool signed_in;
    bool sign_in, show;
    int frame;
};

class TitleShare : public ::testing::TestWithParam<ShareCase> {};

TEST_P(TitleShare, ShareAsksToShowTheLeaderboardsExceptOnWindows) {
    const ShareCase c = GetParam();
    Simulation sim(config(c.os, c.signed_in));
    Game& g = sim.game();
    to_title(sim);
    Entity* share = g.first(Kind::share_button);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->image_frame(), c.frame);
    EXPECT_NEAR(share->xscale, 0.6, 1e-9);  // the pop-in has settled
    g.st.g_HighScoreShowInsert = HighScoreMode::not_qualified;
    press_on(sim, Kind::share_button);
    EXPECT_TRUE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    EXPECT_EQ(any_event(sim, "sign_in"), c.sign_in);
    EXPECT_EQ(any_event(sim, "show_leaderboards"), c.show);
    EXPECT_EQ(share->image_frame(), c.frame);
    EXPECT_EQ(g.exists(Kind::fade_in), c.show);
    press_on(sim, Kind::share_button);  // every press acts; one cover is enough
    EXPECT_TRUE(any_event(sim, "play", {{"sound", "snd_buttons_sounds"}}));
    EXPECT_EQ(any_event(sim, "show_leaderboards"), c.show);
    EXPECT_LE(g.count(Kind::fade_in), 1);
    EXPECT_TRUE(g.exists(Kind::share_button));  // no fade of its own
    sim.run(25);
    EXPECT_EQ(g.scene_name(), c.show ? "hiscore_room" : "room4");
    EXPECT_EQ(g.st.g_HighScoreShowInsert, c.show ? HighScoreMode::show : HighScoreMode::not_qualified);
}

INSTANTIATE_TEST_SUITE_P(Title, TitleShare,
                         ::testing::Values(ShareCase{Os::windows, false, false, false, 0},
                                           ShareCase{Os::linux, false, false, true, 0},
                                           ShareCase{Os::macos, false, false, true, 0},
                                           ShareCase{Os::android, false, true, true, 0},
                                           ShareCase{Os::android, true, false, true, 0},
                                           ShareCase{Os::ios, false, false, true, 2}));

TEST(TitleMenu, SoundOffPressesAreSilent) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    g.per().soundonoff = 0;
    press_on(sim, Kind::rate_button);
    EXPECT_TRUE(any_event(sim, "open_url"));
    EXPECT_FALSE(any_event(sim, "play"));
    press_on(sim, Kind::play_button);
    EXPECT_FALSE(any_event(sim, "play"));
}

TEST(TitleMenu, ButtonsPopInFromTheirStartScales) {
    struct Case {
        Kind kind;
        double first_frame;  // the scale shown in the title's first frame
        double end;          // where the 20-frame pop-in ends
    };
    const Case cases[] = {
        {Kind::information_button, 0.2, 0.9},
        {Kind::tutorial_button, 0.2, 0.9},
        {Kind::hi_score_button, 0.2, 0.9},
        {Kind::rate_button, 0.1, 0.6},
        {Kind::share_button, 0.5, 0.6},  // 0.5 in its first frame only, then from 0.1
    };
    Simulation sim(config());
    Game& g = sim.game();
    sim.run_until([&] { return g.scene_name() == "room4"; }, 400);
    for (const Case& c : cases) {
        const Entity* b = g.first(c.kind);
        ASSERT_NE(b, nullptr) << name_of(c.kind);
        EXPECT_EQ(b->xscale, c.first_frame) << name_of(c.kind);
        ASSERT_TRUE(b->scale_animation());
        EXPECT_EQ(b->scale_animation()->frames, 20);
        EXPECT_EQ(b->scale_animation()->x2, c.end);
    }
    sim.step();
    // The pop-in takes over from 0.1: the share button's 0.5 was its first frame's only.
    EXPECT_GT(g.first(Kind::share_button)->xscale, 0.1);
    EXPECT_LT(g.first(Kind::share_button)->xscale, 0.5);
    sim.run(19);
    for (const Case& c : cases) {
        EXPECT_EQ(g.first(c.kind)->xscale, c.end) << name_of(c.kind);
        EXPECT_FALSE(g.first(c.kind)->scale_animation());
    }
    EXPECT_EQ(g.first(Kind::play_button)->xscale, 1);  // no pop-in
}

}  // namespace
}  // namespace plk
