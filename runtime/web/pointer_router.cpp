/*
 * Turns browser touch and mouse events into press, move and release events on numbered slots,
 * appended to the caller's list. Touches and the mouse draw on one slot table, kept apart by their
 * keys, while a count of fingers down and the time of the last touch decide whether a mouse event
 * is an echo. The count must change only when a finger gains or loses a slot.
 */
#include "runtime/web/pointer_router.hpp"

namespace plk {
namespace {

InputEvent pointer_event(InputEvent::Type type, int slot, FieldPoint p) {
    InputEvent e;
    e.type = type;
    e.pointer = slot;
    e.x = p.x;
    e.y = p.y;
    return e;
}

// Browser identifiers are non-negative; keep them apart from the mouse's.
std::int64_t touch_key(long id) { return static_cast<std::int64_t>(id) + 1; }

}  // namespace

void PointerRouter::touch_down(long id, FieldPoint p, double now_ms, std::vector<InputEvent>& out) {
    // Stamped before anything else, so even a finger that gets no slot holds off the mouse.
    last_touch_ms_ = now_ms;
    const FingerSlots::Down d = slots_.down(touch_key(id));
    if (d.slot < 0) return;  // an eleventh finger
    // A second down for a finger already held becomes a move, so it is neither pressed nor counted
    // twice.
    if (d.already_down) {
        out.push_back(pointer_event(InputEvent::Type::move, d.slot, p));
        return;
    }
    ++touches_down_;
    out.push_back(pointer_event(InputEvent::Type::press, d.slot, p));
}

void PointerRouter::touch_move(long id, FieldPoint p, double now_ms, std::vector<InputEvent>& out) {
    last_touch_ms_ = now_ms;
    const int slot = slots_.find(touch_key(id));
    if (slot >= 0) out.push_back(pointer_event(InputEvent::Type::move, slot, p));
}

void PointerRouter::touch_up(long id, FieldPoint p, double now_ms, std::vector<InputEvent>& out) {
    last_touch_ms_ = now_ms;
    const int slot = slots_.up(touch_key(id));
    // A finger that never got a slot, or was already released, must not lower the count.
    if (slot < 0) return;
    --touches_down_;
    // The move comes first so that the pointer stands at the lifting place when the release is
    // handled.
    out.push_back(pointer_event(InputEvent::Type::move, slot, p));
    out.push_back(pointer_event(InputEvent::Type::release, slot, p));
}

bool PointerRouter::mouse_is_echo(double now_ms) const {
    // After a last touch at 1000 ms, a mouse event at 1799 is dropped and one at 1800 counts. The
    // far negative starting time lets the mouse work before any touch.
    return touches_down_ > 0 || now_ms - last_touch_ms_ < touch_echo_ms;
}

void PointerRouter::mouse_down(int button, FieldPoint p, double now_ms, std::vector<InputEvent>& out) {
    if (button != 0 || mouse_is_echo(now_ms) || slots_.find(mouse_id) >= 0) return;
    const FingerSlots::Down d = slots_.down(mouse_id);
    if (d.slot >= 0) out.push_back(pointer_event(InputEvent::Type::press, d.slot, p));
}

void PointerRouter::mouse_move(FieldPoint p, double now_ms, std::vector<InputEvent>& out) {
    if (mouse_is_echo(now_ms)) return;
    const int slot = slots_.find(mouse_id);
    if (slot >= 0) out.push_back(pointer_event(InputEvent::Type::move, slot, p));
}

void PointerRouter::mouse_up(int button, FieldPoint p, double, std::vector<InputEvent>& out) {
    // A held mouse is released even when a touch came meanwhile, or its slot would stay taken.
    if (button != 0) return;
    const int slot = slots_.up(mouse_id);
    if (slot < 0) return;
    out.push_back(pointer_event(InputEvent::Type::move, slot, p));
    out.push_back(pointer_event(InputEvent::Type::release, slot, p));
}

void PointerRouter::release_all(std::vector<InputEvent>& out) {
    // Releasing a pointer that is up changes nothing, so all ten go.
    for (int slot = 0; slot < pointer_count; ++slot) {
        InputEvent e;
        e.type = InputEvent::Type::release;
        e.pointer = slot;
        out.push_back(e);
    }
    slots_.clear();
    // Reset together with the slots: a count left above zero would make every later mouse press
    // pass for an echo.
    touches_down_ = 0;
}

int PointerRouter::held() const { return touches_down_ + (slots_.find(mouse_id) >= 0 ? 1 : 0); }

}  // namespace plk
