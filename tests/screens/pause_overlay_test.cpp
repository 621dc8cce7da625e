// The pause: what the opening press reaches, the overlay and its still, the three ways out,
// sound on the overlay, the countdown held by a pause, and pausing when the window goes away.
#include <optional>
#include <string>
#include <vector>

#include "gameplay/pause.hpp"
#include "pages_fixture.hpp"
#include "screens/gameover_buttons.hpp"

namespace plk::pages_testing {
namespace {

constexpr double pause_x = 250, pause_y = 48;
constexpr double toggle_x = 415, toggle_y = 690;
constexpr double main_x = 67, main_y = 690;

// An entity that counts what reaches it, placed under the pause button.
struct PressProbe : Entity {
    int presses = 0, anywhere = 0, keys = 0;
    void on_press() override { ++presses; }
    void on_press_anywhere() override { ++anywhere; }
    void on_key(Key) override { ++keys; }
};

InputEvent platform_event(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

InputEvent key_event(Key k) {
    InputEvent e = platform_event(InputEvent::Type::key);
    e.key = k;
    return e;
}

// The other ways than the button to open a pause: the window lost, and the pausing keys.
const std::vector<InputEvent> pause_events{platform_event(InputEvent::Type::focus_lost), key_event(Key::escape),
                                           key_event(Key::space), key_event(Key::p)};

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        t.enter("room5");
        ASSERT_TRUE(t.game().exists(Kind::pause));
    }
    void pause() {
        t.tap(pause_x, pause_y);
        ASSERT_TRUE(t.game().exists(Kind::sys_pause));
    }
    PauseOverlay* overlay() { return t.first<PauseOverlay>(Kind::sys_pause); }
    // Runs until the countdown has started the run.
    void start_run() { ASSERT_TRUE(t.sim.run_until([&] { return t.per().start == 1; }, 400)); }
    // Where the still is drawn this frame: over the scene's own background only, under every
    // entity's drawing; -1 when it is not drawn.
    int still_index() {
        const int i = t.log.index_of(Draw::Op::surface);
        const Sprite background = t.game().scene_named(t.game().scene_name())->background;
        for (int k = 0; k < i; ++k)
            EXPECT_EQ(t.log.draws()[static_cast<std::size_t>(k)].sprite, background) << "draw " << k;
        return i;
    }
    int overlay_parts() {
        int n = 0;
        for (Kind k : {Kind::sys_pause, Kind::pause2, Kind::draw_score, Kind::sound_controller_on, Kind::main_button})
            n += t.game().count(k);
        return n;
    }
    PagesSim t;
};

TEST_F(Pause, OpeningPressReachesNothingElse) {
    auto& probe = t.game().spawn<PressProbe>(Kind::numbers, pause_x, pause_y);
    probe.sprite_index = Sprite::spr_pause;
    const std::vector<EntityId> before = t.game().active_ids();
    t.sim.press(pause_x, pause_y);
    t.sim.key(Key::enter);  // in the same frame: the new overlay must not take it
    t.sim.step();

    EXPECT_EQ(probe.presses + probe.anywhere + probe.keys, 0);
    ASSERT_EQ(overlay_parts(), 5);
    EXPECT_FALSE(t.game().exists(Kind::pause));
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), 0.3);
    EXPECT_EQ(t.per().soundonoff, 1);
    EXPECT_EQ(t.first<GameOverButton>(Kind::main_button)->touch, 0);
    // Everything that was active is held, except the game-wide entity.
    for (EntityId id : before) {
        Entity* e = t.game().find(id);
        if (!e) continue;  // the pause button itself
        EXPECT_EQ(e->frozen(), e->kind() != Kind::persistent) << name_of(e->kind());
    }
    EXPECT_EQ(overlay()->active_list.size(), before.size());
}

TEST_F(Pause, OverlayDrawsStillDarkeningPanelThenControls) {
    pause();
    t.sim.step();
    const Drawn& d = t.log;
    const int still = still_index();
    ASSERT_GE(still, 0);
    const int fill = d.index_of(Draw::Op::fill);
    EXPECT_LT(still, fill);
    EXPECT_EQ(d.draws()[static_cast<std::size_t>(fill)].colour, black);
    EXPECT_DOUBLE_EQ(d.draws()[static_cast<std::size_t>(fill)].alpha, 0.8);
    const int resume = d.index_of(Sprite::spr_pause2), panel = d.index_of(Sprite::spr_misc),
              title = d.index_of(Sprite::spr_pause_title);
    EXPECT_LT(fill, resume);
    EXPECT_LT(resume, panel);
    EXPECT_LT(panel, title);
    for (Sprite s : {Sprite::spr_main_button, Sprite::spr_sound_controller_on}) EXPECT_GT(d.index_of(s), title);
    // The main button shows 0.7 in its first frame, then follows its pop-in to 0.6.
    t.sim.run(25);
    EXPECT_DOUBLE_EQ(t.game().first(Kind::main_button)->xscale, 0.6);
}

TEST_F(Pause, MainButtonShowsItsMakersScaleInItsFirstFrame) {
    t.tap(pause_x, pause_y);
    const auto& d = t.log.draws();
    const int i = t.log.index_of(Sprite::spr_main_button);
    ASSERT_GE(i, 0);
    EXPECT_DOUBLE_EQ(d[static_cast<std::size_t>(i)].xscale, 0.7);
    t.sim.step();
    EXPECT_DOUBLE_EQ(t.game().first(Kind::main_button)->xscale, 0.2 + (0.6 - 0.2) * ease(Curve::pop, 1.0 / 20));
}

TEST_F(Pause, ResumeDoesNotPressTheNewPauseButtonUnderIt) {
    pause();
    t.sim.run(5);
    t.tap(pause_x, pause_y);
    EXPECT_EQ(overlay_parts(), 0);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), 1);
    ASSERT_TRUE(t.game().exists(Kind::pause));
    t.sim.step();
    EXPECT_TRUE(t.game().exists(Kind::pause));
    EXPECT_FALSE(t.game().exists(Kind::sys_pause));
    EXPECT_TRUE(t.game().exists(Kind::counter_controller));
}

// The countdown's timeline holds while paused and goes on from the same frame.
TEST(PauseCountdown, LengthensItByExactlyThePausedFrames) {
    auto frames_to_start = [](int pause_at, int paused_for) {
        PagesSim t;
        t.enter("room5");
        int frame = 0;
        auto run_to = [&](int f) {
            while (frame < f) {
                t.sim.step();
                ++frame;
            }
        };
        if (paused_for > 0) {
            run_to(pause_at);
            t.tap(pause_x, pause_y);
            ++frame;
            EXPECT_TRUE(t.game().exists(Kind::sys_pause));
            run_to(pause_at + paused_for);
            t.tap(pause_x, pause_y);
            ++frame;
            EXPECT_FALSE(t.game().exists(Kind::sys_pause));
        }
        while (t.per().start == 0 && frame < 1000) {
            t.sim.step();
            ++frame;
        }
        return frame;
    };
    const int plain = frames_to_start(0, 0);
    ASSERT_LT(plain, 1000) << "the countdown never started the run";
    struct Case {
        int at, length;
    };
    for (Case c : {Case{2, 1}, Case{40, 17}, Case{100, 60}, Case{plain - 3, 30}})
        EXPECT_EQ(frames_to_start(c.at, c.length), plain + c.length) << "pause at " << c.at;
}

TEST_F(Pause, SoundSwitchedOffOnTheOverlayStaysOffThroughTheResume) {
    pause();
    t.sim.run(20);  // the toggle's pop-in
    t.tap(toggle_x, toggle_y);
    EXPECT_EQ(t.per().soundonoff, 0);
    EXPECT_FALSE(t.sim.audio().playing(Sound::runner_2));
    t.sim.step();
    t.tap(pause_x, pause_y);
    EXPECT_FALSE(t.game().exists(Kind::sys_pause));
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    EXPECT_FALSE(t.sim.audio().playing(Sound::runner_2));
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), 0.3);
}

TEST_F(Pause, EnterEndsItWithoutAPauseButtonAndLeavesTheMusicLowered) {
    start_run();
    pause();
    t.sim.run(3);
    t.sim.key(Key::enter);
    t.sim.step();
    EXPECT_EQ(overlay_parts(), 0);
    EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 0);
    EXPECT_DOUBLE_EQ(t.sim.audio().sound_gain(Sound::runner_2), 0.3);
    EXPECT_TRUE(t.game().exists(Kind::bubble));
    EXPECT_TRUE(t.game().exists(Kind::controller));
    EXPECT_EQ(t.log.live_surfaces(), 0u);
    t.sim.run(30);
    EXPECT_FALSE(t.game().exists(Kind::pause));
    EXPECT_EQ(t.per().start, 1);
}

// Once back-to-title is pressed the run is stopped; Enter then leaves the overlay standing and
// the change to the title goes on, whenever it comes.
TEST_F(Pause, EnterAfterBackToTitleLetsTheChangeToTheTitleGoOn) {
    for (int enter_after : {0, 4, 11, 16}) {
        PagesSim s;
        s.enter("room5");
        s.tap(pause_x, pause_y);
        s.sim.run(20);
        if (enter_after == 0) s.sim.key(Key::enter);
        s.tap(main_x, main_y);
        EXPECT_EQ(s.per().start, 0);
        for (int i = 1; i < enter_after; ++i) s.sim.step();
        if (enter_after > 0) {
            s.sim.key(Key::enter);
            s.sim.step();
        }
        EXPECT_TRUE(s.game().exists(Kind::sys_pause)) << "enter after " << enter_after;
        EXPECT_GT(s.run_until_scene("room4", 40), 0) << "enter after " << enter_after;
        EXPECT_EQ(s.log.live_surfaces(), 0u);
    }
}

TEST_F(Pause, ResumeAfterBackToTitleLeavesTheRunStoppedWithAWayOut) {
    start_run();
    pause();
    t.sim.run(20);
    t.tap(main_x, main_y);
    EXPECT_EQ(t.per().start, 0);
    t.sim.run(4);
    t.tap(pause_x, pause_y);  // resume before the main button's fade has ended
    EXPECT_EQ(overlay_parts(), 0);
    t.sim.run(60);
    EXPECT_EQ(t.game().scene_name(), "room5");
    EXPECT_FALSE(t.game().exists(Kind::fade_in));
    EXPECT_EQ(t.per().start, 0);
    ASSERT_TRUE(t.game().exists(Kind::pause));

    pause();
    t.sim.run(20);
    t.tap(main_x, main_y);
    EXPECT_GT(t.run_until_scene("room4", 40), 0);
}

// Back-to-title pressed on the pause: the pause keys no longer resume, whenever they come before
// the change, so the change to the title goes on (only the resume button itself still ends
// that pause, with the run stopped and a way out, as the test above shows).
TEST_F(Pause, PauseKeysAfterBackToTitleLetTheChangeToTheTitleGoOn) {
    for (const Key k : {Key::escape, Key::space, Key::p}) {
        for (int after = 1; after <= 10; ++after) {
            SCOPED_TRACE(testing::Message() << name_of(k) << " " << after << " frames after back-to-title");
            PagesSim s;
            s.enter("room5");
            s.sim.run(140);
            s.tap(pause_x, pause_y);
            s.sim.run(20);
            s.tap(main_x, main_y);
            s.sim.run(static_cast<std::uint64_t>(after - 1));
            s.sim.key(k);
            s.sim.step();
            EXPECT_TRUE(s.game().exists(Kind::sys_pause));
            EXPECT_FALSE(s.game().exists(Kind::pause));
            EXPECT_GT(s.run_until_scene("room4", 40), 0);
        }
    }
}

// A stuck field: a run's field that is live (not paused, nothing counting down, ending or
// changing scene) with `start` 0, so nothing grows and taps score nothing. The one such field a
// player may reach is the resume button's after back-to-title, with the pause button back as
// its way out (pause, then back-to-title).
bool stuck(Game& g, bool resumed_after_back_to_title) {
    bool director = false;
    for (const Entity* e : g.all()) {
        switch (e->kind()) {
            case Kind::controller: director = true; break;
            case Kind::counter_controller:
            case Kind::sys_pause:
            case Kind::explosion_g_o:
            case Kind::game_over:
            case Kind::fade_in:
            case Kind::fade_out: return false;
            default: break;
        }
    }
    if (!director || g.per().start != 0 || g.scene_change_pending()) return false;
    return !(resumed_after_back_to_title && g.exists(Kind::pause));
}

// Every mix of presses on the pause point (pause or resume), on back-to-title, of Enter and of a
// pause key, a few frames apart: none may leave the player on a stuck field.
TEST(PauseSequences, NoMixOfPauseResumeBackToTitleEnterAndKeysStrandsThePlayer) {
    const auto all_of = [](const std::string& actions, std::size_t longest) {
        std::vector<std::string> out{""};
        for (std::size_t length = 1, from = 0; length <= longest; ++length) {
            const std::size_t to = out.size();
            for (std::size_t i = from; i < to; ++i)
                for (char a : actions) out.push_back(out[i] + a);
            from = to;
        }
        return out;
    };
    std::vector<std::string> sequences = all_of("pmek", 5);
    for (const std::string& seq : all_of("pme", 6))
        if (seq.size() == 6) sequences.push_back(seq);
    int stranded = 0;
    for (const std::string& seq : sequences) {
        PagesSim s;
        s.enter("room5");
        s.sim.run(140);  // past the countdown: the run is on
        bool resumed_after_back = false;
        for (char a : seq) {
            const auto* overlay = s.first<PauseOverlay>(Kind::sys_pause);
            if (a == 'p') {
                if (overlay && overlay->leaving_for_title()) resumed_after_back = true;
                s.tap(pause_x, pause_y);
            }
            if (a == 'm') s.tap(main_x, main_y);
            if (a == 'e' || a == 'k') {
                s.sim.key(a == 'e' ? Key::enter : Key::escape);
                s.sim.step();
            }
            s.sim.run(3);
        }
        s.sim.run(60);
        if (s.game().scene_name() != "room5") continue;  // it left for the title
        if (stuck(s.game(), resumed_after_back) && ++stranded <= 5)
            ADD_FAILURE() << "stuck after '" << seq << "' (p pause point, m back-to-title, e Enter, k Escape)";
    }
    EXPECT_EQ(stranded, 0);
}

// The way the player found it: back-to-title, resume before the change, pause again, Enter.
TEST_F(Pause, EnterOnARunStoppedByBackToTitleLeavesTheOverlayStanding) {
    start_run();
    pause();
    t.sim.run(20);
    t.tap(main_x, main_y);
    t.sim.run(2);
    t.tap(pause_x, pause_y);  // resume before the main button's fade has ended
    t.sim.run(20);
    pause();
    t.sim.run(20);
    t.sim.key(Key::enter);
    t.sim.step();
    EXPECT_EQ(overlay_parts(), 5);
    // Both ways out still lead on: resume, then pause and back-to-title.
    t.tap(pause_x, pause_y);
    EXPECT_TRUE(t.game().exists(Kind::pause));
    pause();
    t.sim.run(20);
    t.tap(main_x, main_y);
    EXPECT_GT(t.run_until_scene("room4", 40), 0);
}

// Enter takes the pause button away for the rest of the run, and the keys and a lost window
// only press that button: afterwards none of them pauses, plays a sound or touches the run (a
// platform holds the frames of such a run while nobody watches).
TEST(PauseFocus, AfterEnterNoKeyOrLostWindowPausesTheRun) {
    struct Way {
        const char* name;
        std::optional<InputEvent::Type> event;
        Key key = Key::p;
    };
    const Way ways[] = {
        {"focus lost", InputEvent::Type::focus_lost}, {"minimised", InputEvent::Type::minimized},
        {"escape", std::nullopt, Key::escape},        {"space", std::nullopt, Key::space},
        {"p", std::nullopt, Key::p},
    };
    for (const Way& way : ways) {
        for (const bool counting_down : {true, false}) {
            SCOPED_TRACE(testing::Message() << way.name << (counting_down ? " countdown" : " run"));
            PagesSim s;
            s.enter("room5");
            s.sim.run(counting_down ? 30 : 140);
            s.tap(pause_x, pause_y);
            s.sim.run(5);
            s.sim.key(Key::enter);
            s.sim.step();
            ASSERT_FALSE(s.game().exists(Kind::sys_pause));
            ASSERT_FALSE(s.game().exists(Kind::pause));
            s.sim.run(10);
            const int countdowns = s.game().count(Kind::counter_controller);
            if (way.event) s.sim.inject(platform_event(*way.event));
            else s.sim.key(way.key);
            s.sim.step();
            EXPECT_FALSE(s.game().exists(Kind::sys_pause));
            EXPECT_FALSE(s.game().exists(Kind::pause));
            EXPECT_EQ(s.plays(Sound::snd_buttons_sounds), 0);
            EXPECT_DOUBLE_EQ(s.sim.audio().sound_gain(Sound::runner_2), 0.3);  // as Enter left it
            EXPECT_EQ(s.game().count(Kind::counter_controller), countdowns) << "nothing frozen";
            // The countdown still starts the run, and the run goes on.
            ASSERT_TRUE(s.sim.run_until([&] { return s.per().start == 1; }, 200));
        }
    }
}

// Losing the window pauses a pausable run exactly as the pause button would.
TEST_F(Pause, FocusLossOrMinimisingPausesAPausableRun) {
    for (InputEvent::Type type : {InputEvent::Type::focus_lost, InputEvent::Type::minimized}) {
        PagesSim s;
        s.enter("room5");
        s.sim.run(10);
        s.sim.inject(platform_event(type));
        s.sim.step();
        EXPECT_TRUE(s.game().exists(Kind::sys_pause));
        EXPECT_FALSE(s.game().exists(Kind::pause));
        EXPECT_EQ(s.plays(Sound::snd_buttons_sounds), 1);
        EXPECT_DOUBLE_EQ(s.sim.audio().sound_gain(Sound::runner_2), 0.3);
        // Coming back changes nothing: the overlay waits for the player.
        s.sim.inject(platform_event(InputEvent::Type::focus_gained));
        s.sim.inject(platform_event(InputEvent::Type::restored));
        s.sim.step();
        s.sim.inject(platform_event(InputEvent::Type::focus_lost));
        s.sim.step();
        EXPECT_EQ(s.game().count(Kind::sys_pause), 1);
        EXPECT_TRUE(s.game().first(Kind::counter_controller) == nullptr);  // frozen
    }
}

// Pauses by an event (a lost window, a key) or, without one, by a press on the button, resumes
// nine frames later, and counts the frames until the run goes on.
int frames_to_start_after_pause(PagesSim& s, const InputEvent* by) {
    if (by) {
        s.sim.inject(*by);
        s.sim.step();
    } else {
        s.tap(pause_x, pause_y);
    }
    EXPECT_TRUE(s.game().exists(Kind::sys_pause));
    s.sim.run(9);
    s.tap(pause_x, pause_y);
    int n = 0;
    while (s.per().start == 0 && n < 1000) {
        s.sim.step();
        ++n;
    }
    return n;
}

TEST_F(Pause, LostWindowAndKeysPauseInTheSameFrameAsAPressWould) {
    auto frames_to_start = [](const InputEvent* by) {
        PagesSim s;
        s.enter("room5");
        s.sim.run(30);
        return frames_to_start_after_pause(s, by);
    };
    const int by_press = frames_to_start(nullptr);
    for (const InputEvent& e : pause_events) EXPECT_EQ(frames_to_start(&e), by_press) << name_of(e.key);
}

// Escape, Space and P pause as the button does and, on the overlay, resume as its button does.
TEST(PauseKeys, PauseAndResumeAsTheButtonsDo) {
    for (Key k : {Key::escape, Key::space, Key::p}) {
        SCOPED_TRACE(name_of(k));
        PagesSim s;
        s.enter("room5");
        s.sim.run(10);
        s.sim.key(k);
        s.sim.step();
        ASSERT_TRUE(s.game().exists(Kind::sys_pause));
        EXPECT_TRUE(s.game().exists(Kind::pause2));  // made under the key, not resumed by it
        EXPECT_FALSE(s.game().exists(Kind::pause));
        EXPECT_EQ(s.plays(Sound::snd_buttons_sounds), 1);
        EXPECT_DOUBLE_EQ(s.sim.audio().sound_gain(Sound::runner_2), 0.3);
        s.sim.run(5);
        s.sim.key(k);
        s.sim.step();
        EXPECT_FALSE(s.game().exists(Kind::sys_pause));
        EXPECT_FALSE(s.game().exists(Kind::pause2));
        EXPECT_TRUE(s.game().exists(Kind::pause));  // back, as after the resume button
        EXPECT_EQ(s.plays(Sound::snd_buttons_sounds), 1);
        EXPECT_DOUBLE_EQ(s.sim.audio().sound_gain(Sound::runner_2), 1);
    }
}

TEST(PauseKeys, EnterAndBackspaceDoNotPause) {
    for (Key k : {Key::enter, Key::backspace}) {
        PagesSim s;
        s.enter("room5");
        s.sim.run(10);
        s.sim.key(k);
        s.sim.step();
        EXPECT_FALSE(s.game().exists(Kind::sys_pause)) << name_of(k);
        EXPECT_TRUE(s.game().exists(Kind::pause));
    }
}

// A run begun on the title makes its countdown before its pause button, so the countdown comes
// first in every phase; losing the window must hold it at the same point of its timeline as a
// press on the button does, not one step further on.
TEST(PauseFocus, HoldsWhatComesBeforeThePauseButtonAsAPressWould) {
    auto frames_to_start = [](const InputEvent* by, int pause_after) {
        PagesSim s;
        s.enter("room4");
        s.sim.run(30);
        s.tap(240, 470);  // play: the countdown is made now, the pause button 11 frames later
        s.sim.run(pause_after);
        EXPECT_TRUE(s.game().exists(Kind::pause));
        return frames_to_start_after_pause(s, by);
    };
    // During the numerals, and during the closing delay that the countdown counts in steps.
    for (int pause_after : {20, 131, 134, 137})
        for (const InputEvent& e : {pause_events[0], pause_events[1]})
            EXPECT_EQ(frames_to_start(&e, pause_after), frames_to_start(nullptr, pause_after)) << pause_after;
}

TEST(PauseFocus, NothingPausesWithoutAPauseButton) {
    for (const char* scene : {"tutorial_room", "room4"})
        for (const InputEvent& e : pause_events) {
            PagesSim s;
            s.enter(scene);
            s.sim.run(3);
            s.sim.inject(e);
            s.sim.step();
            EXPECT_FALSE(s.game().exists(Kind::sys_pause)) << scene;
            // Escape on the tutorial is its back key, with the button's sound.
            const bool back = scene == std::string("tutorial_room") && e.type == InputEvent::Type::key && e.key == Key::escape;
            EXPECT_EQ(s.plays(Sound::snd_buttons_sounds), back ? 1 : 0);
        }
}

}  // namespace
}  // namespace plk::pages_testing
