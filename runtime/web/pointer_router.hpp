#pragma once
// Browser pointers to the game's ten pointers. Touches carry an identifier that the browser
// keeps for the life of a finger; each takes the lowest free slot while it is down. The mouse
// takes a slot only while its left button is held. A browser also reports "compatibility"
// mouse events after a touch: those are dropped while a finger is down and for a short while
// after the last one lifts, so that a tap never counts twice.
#include <cstdint>
#include <vector>

#include "runtime/input.hpp"
#include "runtime/platform/finger_slots.hpp"
#include "runtime/platform/letterbox.hpp"

namespace plk {

class PointerRouter {
public:
    // Mouse events this soon after the last touch are taken for the browser's echo of it.
    static constexpr double touch_echo_ms = 800;

    // Positions are in field units; `now_ms` is the browser's clock of the event.
    void touch_down(long id, FieldPoint, double now_ms, std::vector<InputEvent>& out);
    void touch_move(long id, FieldPoint, double now_ms, std::vector<InputEvent>& out);
    // Also for touchcancel: the finger is gone either way.
    void touch_up(long id, FieldPoint, double now_ms, std::vector<InputEvent>& out);

    // `button` 0 is the primary button; the others do not press.
    void mouse_down(int button, FieldPoint, double now_ms, std::vector<InputEvent>& out);
    void mouse_move(FieldPoint, double now_ms, std::vector<InputEvent>& out);
    void mouse_up(int button, FieldPoint, double now_ms, std::vector<InputEvent>& out);

    // Lifts every held pointer (focus lost: the lifts will never be reported).
    void release_all(std::vector<InputEvent>& out);

    int held() const;

private:
    bool mouse_is_echo(double now_ms) const;

    // The mouse shares the slot table under an identifier no touch uses.
    static constexpr std::int64_t mouse_id = -1;
    FingerSlots slots_;
    int touches_down_ = 0;
    double last_touch_ms_ = -1e300;
};

}  // namespace plk
