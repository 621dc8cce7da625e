/*
 * Turns SDL events into the game's input events, appended to the caller's list. Mouse and finger
 * positions are first brought to output pixels and then through the letterbox to field units, so
 * set_geometry has to be called whenever the window or output changes size. Which pointers are
 * down is remembered between calls, so that moves and releases are passed on only for a press that
 * was taken.
 */
#include "runtime/sdl/event_translator.hpp"

namespace plk {

void EventTranslator::set_geometry(int window_w, int window_h, int output_w, int output_h) {
    // Sizes of 0 become 1, so the letterbox is never fitted to an empty output.
    output_w_ = output_w > 0 ? output_w : 1;
    output_h_ = output_h > 0 ? output_h : 1;
    // Mouse positions come in window coordinates: with a window 800 wide and an output of 1600 the
    // scale is 2, and x = 100 becomes pixel 200.
    scale_x_ = window_w > 0 ? static_cast<double>(output_w_) / window_w : 1;
    scale_y_ = window_h > 0 ? static_cast<double>(output_h_) / window_h : 1;
    box_ = fit_field(output_w_, output_h_);
}

void EventTranslator::pointer_event(InputEvent::Type type, int pointer, const FieldPoint& p,
                                    std::vector<InputEvent>& out) {
    InputEvent e;
    e.type = type;
    e.pointer = pointer;
    e.x = p.x;
    e.y = p.y;
    out.push_back(e);
}

void EventTranslator::release_all(std::vector<InputEvent>& out) {
    for (int p = 0; p < pointer_count; ++p) {
        // Pointer 0 may be held by the mouse or by a finger; either way it gets a single release.
        // No position is known here, so x and y keep their defaults.
        if (!(fingers_.held(p) || (p == 0 && mouse_down_))) continue;
        InputEvent e;
        e.type = InputEvent::Type::release;
        e.pointer = p;
        out.push_back(e);
    }
    // With the state cleared, a button-up that still arrives later gives no second release.
    mouse_down_ = false;
    fingers_.clear();
}

void EventTranslator::translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            // A press on the bars leaves mouse_down_ false, so the moves and the release that
            // follow it are dropped as well.
            if (const FieldPoint p = to_field(box_, ev.button.x * scale_x_, ev.button.y * scale_y_); p.inside) {
                mouse_down_ = true;
                pointer_event(T::press, 0, p, out);
            }
            return;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouse_down_) return;
            mouse_down_ = false;
            // The position is not tested for being inside: a drag that ends on the bars must still
            // release the pointer.
            pointer_event(T::release, 0, to_field(box_, ev.button.x * scale_x_, ev.button.y * scale_y_), out);
            return;
        case SDL_MOUSEMOTION:
            // Only a held pointer's position matters to the game; a hovering mouse is not recorded.
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) return;
            pointer_event(T::move, 0, to_field(box_, ev.motion.x * scale_x_, ev.motion.y * scale_y_), out);
            return;
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // output size and not by the mouse scale: 0.5 of 1600 is pixel 800.
            const FieldPoint p = to_field(box_, ev.tfinger.x * output_w_, ev.tfinger.y * output_h_);
            // A finger that already has a pointer is moved, not pressed again, so the game does
            // not get two presses without a release between them.
            if (const int held = fingers_.find(ev.tfinger.fingerId); held >= 0) {
                pointer_event(T::move, held, p, out);
                return;
            }
            if (!p.inside) return;
            const FingerSlots::Down d = fingers_.down(ev.tfinger.fingerId);
            // No pointer was given to this finger, so its press is ignored.
            if (d.slot < 0) return;
            pointer_event(T::press, d.slot, p, out);
            return;
        }
        case SDL_FINGERMOTION:
            if (const int slot = fingers_.find(ev.tfinger.fingerId); slot >= 0)
                pointer_event(T::move, slot, to_field(box_, ev.tfinger.x * output_w_, ev.tfinger.y * output_h_), out);
            return;
        case SDL_FINGERUP:
            if (const int slot = fingers_.up(ev.tfinger.fingerId); slot >= 0) {
                pointer_event(T::release, slot, to_field(box_, ev.tfinger.x * output_w_, ev.tfinger.y * output_h_), out);
            }
            return;
        case SDL_KEYDOWN: {
            if (ev.key.repeat) return;
            InputEvent e;
            e.type = T::key;
            const SDL_Keycode k = ev.key.keysym.sym;
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                if (ev.key.keysym.mod & KMOD_ALT) return;  // Alt+Enter toggles fullscreen
                e.key = Key::enter;
            } else if (k == SDLK_BACKSPACE || k == SDLK_AC_BACK) {
                e.key = Key::backspace;
            } else if (k == SDLK_ESCAPE) {
                e.key = Key::escape;
            } else if (k == SDLK_SPACE) {
                e.key = Key::space;
            } else if (k == SDLK_p) {
                e.key = Key::p;
            } else {
                return;
            }
            out.push_back(e);
            return;
        }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: {
            InputEvent e;
            e.type = T::lose_surfaces;
            out.push_back(e);
            return;
        }
        case SDL_WINDOWEVENT: {
            InputEvent e;
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The releases go into the list before the focus loss, so the game sees the
                    // pointers lifted first.
                    release_all(out);
                    e.type = T::focus_lost;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = T::focus_gained; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    e.type = T::minimized;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // Also sent when a maximised window is restored: only a minimise is undone.
                    if (!minimized_) return;
                    minimized_ = false;
                    e.type = T::restored;
                    break;
                default: return;
            }
            out.push_back(e);
            return;
        }
        default: return;
    }
}

}  // namespace plk
