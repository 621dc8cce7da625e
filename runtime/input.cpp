/*
 * Folds the events gathered between frames into state the game can query, so begin_frame has to
 * run before a frame's queries. Pointer positions and held state carry over; presses, keys,
 * answers and window flags start afresh. After clear, presses and keys read as absent while held
 * pointers, answers and flags stay visible.
 */
#include "runtime/input.hpp"

#include <algorithm>

#include "runtime/engine.hpp"

namespace plk {

void Input::begin_frame(const std::vector<InputEvent>& events) {
    for (auto& p : pointers_) p.pressed = false;
    keys_.clear();
    answers_.clear();
    cleared_ = focus_lost_ = minimized_ = restored_ = false;
    for (const InputEvent& e : events) {
        const bool valid_pointer = e.pointer >= 0 && e.pointer < pointer_count;
        using T = InputEvent::Type;
        switch (e.type) {
            case T::press:
                if (!valid_pointer) break;
                // Press and release in one batch leave pressed true and down false, so a tap
                // shorter than a frame still counts.
                pointers_[e.pointer] = {e.x, e.y, true, true};
                break;
            case T::release:
                if (valid_pointer) pointers_[e.pointer].down = false;
                break;
            case T::move:
                if (!valid_pointer) break;
                pointers_[e.pointer].x = e.x;
                pointers_[e.pointer].y = e.y;
                break;
            case T::key: keys_.push_back(e.key); break;
            case T::dialog: answers_.push_back(e.answer); break;
            case T::focus_lost: focus_lost_ = true; break;
            case T::minimized: minimized_ = true; break;
            case T::restored: restored_ = true; break;
            case T::focus_gained:
            case T::lose_surfaces: break;  // handled by the platform layer
        }
    }
}

Pointer Input::pointer(int i) const {
    if (i < 0 || i >= pointer_count) return {};
    Pointer p = pointers_[i];
    // Only the copy changes; position and down are still reported.
    if (cleared_) p.pressed = false;
    return p;
}

bool Input::key_pressed(Key k) const {
    if (cleared_) return false;
    return std::find(keys_.begin(), keys_.end(), k) != keys_.end();
}

bool pointer_pressed_on(const Entity& e) {
    if (e.removed() || e.frozen()) return false;
    const Input& in = e.engine().input();
    for (int i = 0; i < pointer_count; ++i) {
        // Going through pointer() makes this test honour clear as well.
        const Pointer p = in.pointer(i);
        if (p.pressed && e.contains_point(p.x, p.y)) return true;
    }
    return false;
}

}  // namespace plk
