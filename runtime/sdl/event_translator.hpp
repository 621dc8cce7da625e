#pragma once
// SDL's events as the game's input: the mouse is pointer 0, touch fingers take pointers by
// slot, positions are field units through the letterbox, and presses on the bars press
// nothing. Mouse events that SDL makes up from touches are dropped.
#include <SDL.h>

#include <vector>

#include "runtime/input.hpp"
#include "runtime/platform/finger_slots.hpp"
#include "runtime/platform/letterbox.hpp"

namespace plk {

class EventTranslator {
public:
    // The window's size in its coordinates and the renderer's output size in pixels (they
    // differ on HiDPI screens).
    void set_geometry(int window_w, int window_h, int output_w, int output_h);
    void translate(const SDL_Event&, std::vector<InputEvent>& out);
    // Lifts every pointer held down (focus loss: their lifts go elsewhere).
    void release_all(std::vector<InputEvent>& out);

    const Letterbox& letterbox() const { return box_; }
    double scale_x() const { return scale_x_; }
    double scale_y() const { return scale_y_; }
    int output_w() const { return output_w_; }
    int output_h() const { return output_h_; }

private:
    void pointer_event(InputEvent::Type, int pointer, const FieldPoint&, std::vector<InputEvent>& out);

    Letterbox box_ = fit_field(480, 800);
    double scale_x_ = 1, scale_y_ = 1;
    int output_w_ = 480, output_h_ = 800;
    FingerSlots fingers_;
    bool mouse_down_ = false;
    bool minimized_ = false;
};

}  // namespace plk
