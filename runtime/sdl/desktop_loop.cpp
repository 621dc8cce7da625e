/*
 * Drives the game in a window: each turn drains the SDL events, decides whether frames are held,
 * steps the session by the frames due, then updates the services and presents the picture. An
 * event goes first to the window handling, then to the dialog, and only if neither takes it is it
 * translated into input for the frame hold and the session. While held, nothing steps, but the
 * window is still answered and drawn. The run ends on a quit event or at the frame limit.
 */
#include "runtime/sdl/desktop_loop.hpp"

#include "runtime/platform/frame_clock.hpp"
#include "runtime/sdl/sdl_audio.hpp"
#include "runtime/sdl/sdl_canvas.hpp"
#include "runtime/sdl/sdl_services.hpp"
#include "runtime/sdl/session.hpp"

namespace plk {
namespace {

// While frames are held the loop only answers the window, so it may sleep long between looks.
constexpr int held_wait_ms = 50;

class SystemClock final : public DesktopLoop::Clock {
public:
    std::int64_t now_ns() override {
        return static_cast<std::int64_t>(static_cast<double>(SDL_GetPerformanceCounter()) * ns_per_tick_);
    }
    void wait(int ms, bool until_event) override {
        // The null event leaves whatever arrives in the queue, for the next turn's poll to read.
        if (until_event) SDL_WaitEventTimeout(nullptr, ms);
        else SDL_Delay(static_cast<Uint32>(ms));
    }

private:
    const double ns_per_tick_ = 1e9 / static_cast<double>(SDL_GetPerformanceFrequency());
};

}  // namespace

DesktopLoop::DesktopLoop(SDL_Window* window, SDL_Renderer* renderer, SdlCanvas& canvas, SdlAudio& audio,
                         SdlServices& services, Session& session)
    : own_fullscreen_(window), window_(window), renderer_(renderer), canvas_(canvas), audio_(audio), services_(services),
      session_(session) {
    // Input gets its geometry before the first event; otherwise only a resize would set it.
    update_geometry();
}

// Window size and output size differ on high-density displays, so both are passed.
void DesktopLoop::update_geometry() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    input_.set_geometry(ww, wh, ow, oh);
}

// True means the event is used up; resizes and resets return false and still go on to the dialog
// and the input.
bool DesktopLoop::window_event(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        running_ = false;
        return true;
    }
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
        (ev.key.keysym.sym == SDLK_F11 ||
         ((ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) &&
          (ev.key.keysym.mod & KMOD_ALT)))) {
        (fullscreen ? *fullscreen : own_fullscreen_).toggle();
        return true;
    }
    if (ev.type == SDL_WINDOWEVENT &&
        (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED))
        update_geometry();
    // Whatever a window event did to the window's pixels, the next present draws them all.
    if (ev.type == SDL_WINDOWEVENT) switch (ev.window.event) {
            // Pointer and focus changes leave the pixels alone, so the picture stays valid;
            // unlisted kinds count as lost.
            case SDL_WINDOWEVENT_ENTER:
            case SDL_WINDOWEVENT_LEAVE:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_TAKE_FOCUS: break;
            default: canvas_.picture_lost();
        }
    if (ev.type == SDL_RENDER_TARGETS_RESET || ev.type == SDL_RENDER_DEVICE_RESET) {
        canvas_.renderer_reset(ev.type == SDL_RENDER_DEVICE_RESET);
        // A replay ignores live input, but the images are gone all the same.
        if (session_.replaying()) canvas_.lose_surfaces();
    }
    return false;
}

void DesktopLoop::run(const Pacing& pacing) {
    SystemClock system_clock;
    Clock& time = pacing.clock ? *pacing.clock : system_clock;
    FrameClock clock(pacing.frame_rate);
    std::int64_t last = time.now_ns();
    std::uint64_t frames_run = 0;
    bool muted = false;
    // A limit of 0 runs no frame; without a limit the loop runs until quit.
    running_ = !pacing.frames || *pacing.frames > 0;
    const auto overlay = [&](SdlCanvas& c) {
        services_.dialog().draw(c);
        services_.notice().draw(c, SDL_GetTicks64());
    };

    while (running_) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (window_event(ev)) continue;
            if (services_.dialog().handle(ev, input_.letterbox(), input_.scale_x(), input_.scale_y(),
                                          input_.output_w(), input_.output_h()))
                continue;
            events_.clear();
            input_.translate(ev, events_);
            for (const InputEvent& e : events_) {
                if (e.type == InputEvent::Type::minimized || e.type == InputEvent::Type::restored)
                    minimized_ = e.type == InputEvent::Type::minimized;
                hold_.note(e);
                session_.add(e);
            }
        }
        if (!running_) break;

        // A replay plays on as it was recorded, whoever watches.
        const FrameHold::Step step =
            hold_.next(!session_.replaying() && hold_.away() && unattended && unattended());
        // A minimised window is silent whatever the game plays, replayed or live; so is a held one.
        if (const bool mute = minimized_ || step == FrameHold::Step::hold; mute != muted) {
            // Remembered so that the audio is told only when the state changes.
            muted = mute;
            audio_.set_platform_muted(mute);
        }
        const std::int64_t now = time.now_ns();
        if (step == FrameHold::Step::hold) {
            // Moving last along keeps held time from being counted as frames due. The wait below
            // ends early on an event, so the window still answers promptly.
            last = now;
            services_.update(SDL_GetTicks64());
            canvas_.present(overlay);
            time.wait(held_wait_ms, true);
            continue;
        }
        if (step == FrameHold::Step::resume) {
            clock.reset();
            // The advance below is then given 0 elapsed time.
            last = now;
        }

        // Unpaced, each turn steps one frame however long it took.
        int due = 1;
        if (pacing.paced) {
            due = clock.advance(now - last);
            last = now;
        }
        // due may be 0, when the turn only presents, or several. running_ is tested too: with a
        // limit of 10, 9 frames done and 3 due, one is stepped.
        for (int i = 0; i < due && running_; ++i) {
            session_.step();
            audio_.update();
            if (pacing.frames && ++frames_run >= *pacing.frames) running_ = false;
        }
        services_.update(SDL_GetTicks64());
        const bool presented = canvas_.present(overlay);
        // Without vsync (or while minimised, when presenting may not wait, or with nothing new
        // to present) nothing else paces the loop.
        if (pacing.paced && (!pacing.vsync || minimized_ || !presented) && due == 0) time.wait(1, false);
    }
}

}  // namespace plk
