// The desktop loop on a clock of the test's own, over SDL's window-less video driver: a run that
// nothing would pause (Enter took its pause button away) is held while the window has no focus
// or is minimised, and goes on from the same frame, at its usual pace, when the window is back;
// where a pause button stands, losing the window pauses the run instead and nothing is held.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/launch.hpp"
#include "assets/art/art.hpp"
#include "assets/sound/synth.hpp"
#include "game/persistent.hpp"
#include "game/system_keys.hpp"
#include "runtime/sdl/desktop_loop.hpp"
#include "runtime/sdl/sdl_audio.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/session.hpp"
#include "tests/scratch_files.hpp"

namespace plk {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t second = 1000 * ms;

// Time that passes only when the loop waits; window events sent when their moment comes.
class ScriptedClock final : public DesktopLoop::Clock {
public:
    struct At {
        std::int64_t t;
        Uint8 event;
        bool sent = false;
    };
    ScriptedClock(Uint32 window, std::vector<At> script) : window_(window), script_(std::move(script)) {}

    std::int64_t now_ns() override {
        send_due();
        return t;
    }
    void wait(int wait_ms, bool until_event) override {
        std::int64_t until = t + wait_ms * ms;
        if (until_event)
            for (const At& a : script_)
                if (!a.sent && a.t < until) until = std::max(t, a.t);
        t = until;
        send_due();
    }
    std::int64_t t = 0;

private:
    void send_due() {
        for (At& a : script_) {
            if (a.sent || a.t > t) continue;
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = window_;
            e.window.event = a.event;
            SDL_PushEvent(&e);
            a.sent = true;
        }
    }
    Uint32 window_;
    std::vector<At> script_;
};

InputEvent pointer(InputEvent::Type type, double x, double y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
        window_ = SDL_CreateWindow("loop", 0, 0, 480, 800, SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE)
                            : nullptr;
        if (!renderer_) GTEST_SKIP() << SDL_GetError();
        canvas_ = std::make_unique<SdlCanvas>(game_art(), renderer_);
        audio_ = std::make_unique<SdlAudio>(game_sounds());
        services_ = std::make_unique<SdlServices>(Settings{}.game_id, dir_.path());
        game_ = launch_game(Platform{*canvas_, *audio_, *services_}, 7, Settings{});
        session_ = std::make_unique<Session>(*game_, *services_, 7);
    }
    void TearDown() override {
        session_.reset();
        game_.reset();
        services_.reset();
        audio_.reset();
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    }

    Game& game() { return *game_; }
    bool step_until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) session_->step();
        return done();
    }
    void tap(double x, double y) {
        session_->add(pointer(InputEvent::Type::press, x, y));
        session_->step();
        session_->add(pointer(InputEvent::Type::release, x, y));
        session_->step();
    }
    // The title, play, and the countdown over: a run with its pause button.
    void start_run() {
        ASSERT_TRUE(step_until([&] { return game().exists(Kind::play_button) && !game().exists(Kind::fade_out); }));
        tap(240, 470);
        ASSERT_TRUE(step_until([&] { return game().per().start == 1; }));
        ASSERT_TRUE(game().exists(Kind::pause));
    }
    // Paused and ended by Enter: the rest of the run has no pause button.
    void take_the_pause_button_away() {
        tap(250, 48);
        ASSERT_TRUE(game().exists(Kind::sys_pause));
        InputEvent enter;
        enter.type = InputEvent::Type::key;
        enter.key = Key::enter;
        session_->add(enter);
        session_->step();
        ASSERT_FALSE(game().exists(Kind::sys_pause));
        ASSERT_FALSE(game().exists(Kind::pause));
    }

    struct Frame {
        std::int64_t t;
        std::uint64_t number;
    };
    // Runs the loop for `frames` frames on the clock; every frame it ran, with its time.
    std::vector<Frame> run_loop(ScriptedClock& clock, std::uint64_t frames) {
        std::vector<Frame> ran;
        session_->on_frame = [&] { ran.push_back({clock.t, game().frame()}); };
        DesktopLoop loop(window_, renderer_, *canvas_, *audio_, *services_, *session_);
        loop.unattended = [&] { return unattended_run(game()); };
        loop.run({.frame_rate = 60, .paced = true, .vsync = false, .frames = frames, .clock = &clock});
        session_->on_frame = nullptr;
        return ran;
    }
    static int frames_between(const std::vector<Frame>& ran, std::int64_t from, std::int64_t to) {
        int n = 0;
        for (const Frame& f : ran) n += f.t >= from && f.t < to;
        return n;
    }

    test::ScratchDir dir_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlCanvas> canvas_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlServices> services_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Session> session_;
};

struct Away {
    const char* what;
    Uint8 leave, back;
};
constexpr Away ways_away[] = {
    {"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
    {"minimise", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
};

// Away for half a minute: not one frame, so nothing grows or bursts and no health goes; back,
// the run goes on from the same frame at 60 a second, with no burst of frames for the time away
// and no overlay: nothing of the game was touched.
TEST_F(Loop, HoldsARunWithoutPauseButtonWhileAwayAndGoesOnWhenBack) {
    for (const Away& way : ways_away) {
        SCOPED_TRACE(way.what);
        TearDown();
        SetUp();
        start_run();
        take_the_pause_button_away();
        const std::int64_t leave = 1 * second, back = 31 * second;
        ScriptedClock clock(SDL_GetWindowID(window_), {{leave, way.leave}, {back, way.back}});
        const std::uint64_t first = game().frame();
        const auto ran = run_loop(clock, 120);
        ASSERT_EQ(ran.size(), 120u);
        EXPECT_EQ(ran.back().number, first + 120) << "every frame the loop ran, in order";
        // The frame in which the event arrives may still run; none after it until the window is back.
        EXPECT_EQ(frames_between(ran, leave + 17 * ms, back), 0);
        EXPECT_GE(frames_between(ran, back, back + 17 * ms), 1) << "goes on at once";
        EXPECT_LE(frames_between(ran, back, back + 500 * ms), 31) << "at its usual pace";
        EXPECT_NEAR(static_cast<double>(ran.back().t - back) / second, 1.0, 0.05) << "60 frames after coming back";
        EXPECT_FALSE(game().exists(Kind::sys_pause));
        EXPECT_EQ(game().per().start, 1);
        EXPECT_TRUE(unattended_run(game()));
    }
}

// With its pause button the run is paused by the lost window, as the button would: the loop
// goes on stepping the paused game, whose frames change nothing of the run.
TEST_F(Loop, AwayWithAPauseButtonPausesTheRunAndHoldsNothing) {
    for (const Away& way : ways_away) {
        SCOPED_TRACE(way.what);
        TearDown();
        SetUp();
        start_run();
        const std::int64_t leave = 1 * second, back = 31 * second;
        ScriptedClock clock(SDL_GetWindowID(window_), {{leave, way.leave}, {back, way.back}});
        const std::int64_t health = game().st.health;
        const auto ran = run_loop(clock, 600);
        EXPECT_GT(frames_between(ran, leave + 17 * ms, back), 0);
        EXPECT_TRUE(game().exists(Kind::sys_pause));
        EXPECT_FALSE(game().exists(Kind::pause));
        EXPECT_GE(game().st.health, health - 2) << "at most what burst before the pause";
    }
}

}  // namespace
}  // namespace plk
