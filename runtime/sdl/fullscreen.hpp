#pragma once
// Desktop fullscreen that holds with or without a window manager. On X11, SDL's desktop
// fullscreen is a request to the window manager: on a bare X server (a kiosk, a cabinet)
// nothing acts on it, so the window keeps its size and place while SDL reports the display's,
// and the picture laid out for the display is cut off by the window. The window is therefore
// first given the display's size and place itself, which needs no manager, and then made
// fullscreen; leaving fullscreen gives back the size and place it had.
#include <SDL.h>

namespace plk {

class Fullscreen {
public:
    explicit Fullscreen(SDL_Window* window) : window_(window) {}

    bool on() const;
    void set(bool on);
    void toggle() { set(!on()); }

private:
    SDL_Window* window_;
    SDL_Rect windowed_{};
    bool have_windowed_ = false;
};

}  // namespace plk
