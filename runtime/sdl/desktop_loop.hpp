#pragma once
// The desktop game's loop: SDL's events to the window, the name dialog and the game's input;
// frames at the game's own rate on a fixed timestep, decoupled from the display; the latest
// frame presented with the dialog over it; and no frames while nobody watches a run that
// nothing would pause (runtime/platform/frame_hold.hpp).
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/input.hpp"
#include "runtime/platform/frame_hold.hpp"
#include "runtime/sdl/fullscreen.hpp"
#include "runtime/sdl/event_translator.hpp"

namespace plk {

class SdlAudio;
class SdlCanvas;
class SdlServices;
class Session;

class DesktopLoop {
public:
    // Time as the loop sees it: the system's, unless a test brings its own.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual std::int64_t now_ns() = 0;
        // Gives the machine back about `ms`; `until_event`: an event ends the wait early.
        virtual void wait(int ms, bool until_event) = 0;
    };

    struct Pacing {
        int frame_rate = 60;
        // Off: frames back to back, as fast as they run (a fixed number of them).
        bool paced = true;
        // Presenting waits for the display, which then paces the loop.
        bool vsync = false;
        // Stops after this many frames.
        std::optional<std::uint64_t> frames;
        Clock* clock = nullptr;  // null: the system's
    };

    DesktopLoop(SDL_Window*, SDL_Renderer*, SdlCanvas&, SdlAudio&, SdlServices&, Session&);
    // Until the window is closed or the frames are run.
    void run(const Pacing&);

    // The game's answer whether a run would go on by itself with nothing to pause it: while the
    // window has no focus or is minimised, such a run's frames are held (not while replaying).
    std::function<bool()> unattended;
    // What F11 and Alt+Enter toggle, when the window's owner keeps it; the loop's own otherwise.
    Fullscreen* fullscreen = nullptr;

private:
    // What the window answers itself: closing, the fullscreen toggle, a new size, lost render
    // targets. True when the event goes no further.
    bool window_event(const SDL_Event&);
    void update_geometry();

    Fullscreen own_fullscreen_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlCanvas& canvas_;
    SdlAudio& audio_;
    SdlServices& services_;
    Session& session_;
    EventTranslator input_;
    std::vector<InputEvent> events_;
    bool running_ = true;
    bool minimized_ = false;
    FrameHold hold_;
};

}  // namespace plk
