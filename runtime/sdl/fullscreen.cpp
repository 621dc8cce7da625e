/*
 * Switches a window between windowed and desktop fullscreen, taking the current state from SDL's
 * window flags and not from a copy of its own.
 */
#include "runtime/sdl/fullscreen.hpp"

namespace plk {

bool Fullscreen::on() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Fullscreen::set(bool want) {
    // Without this return, a second set(true) would overwrite the saved windowed geometry with the
    // display's, and leaving fullscreen would restore that.
    if (want == on()) return;
    if (!want) {
        SDL_SetWindowFullscreen(window_, 0);
        if (have_windowed_) {
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    have_windowed_ = true;
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    // When the display's bounds are unknown, fullscreen is still requested below.
    if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace plk
