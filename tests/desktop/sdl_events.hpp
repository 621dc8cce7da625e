#pragma once
// SDL events built as the system would send them, for the desktop suites that feed them to the
// input translation and the name dialog.
#include <SDL.h>

namespace plk::test {

// A left-button press or release at window coordinates; `which` is SDL_TOUCH_MOUSEID for the
// mouse events SDL makes up from a touch.
inline SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A finger event at normalised window coordinates (0 to 1 across the window).
inline SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}

}  // namespace plk::test
