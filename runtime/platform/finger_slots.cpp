/*
 * Keeps a finger on one pointer slot from touch to lift, by a linear search through a small array
 * of optional ids.
 */
#include "runtime/platform/finger_slots.hpp"

namespace plk {

FingerSlots::Down FingerSlots::down(std::int64_t finger) {
    // Checked first: a second slot for the same finger would stay taken after its lift, as up
    // frees only one.
    if (const int held = find(finger); held >= 0) return {held, true};
    for (int i = 0; i < pointer_count; ++i) {
        if (!slots_[static_cast<std::size_t>(i)]) {
            slots_[static_cast<std::size_t>(i)] = finger;
            return {i, false};
        }
    }
    return {};
}

int FingerSlots::up(std::int64_t finger) {
    const int slot = find(finger);
    if (slot >= 0) slots_[static_cast<std::size_t>(slot)].reset();
    return slot;
}

int FingerSlots::find(std::int64_t finger) const {
    for (int i = 0; i < pointer_count; ++i)
        if (slots_[static_cast<std::size_t>(i)] == finger) return i;
    return -1;
}

}  // namespace plk
