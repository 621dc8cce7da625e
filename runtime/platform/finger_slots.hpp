#pragma once
// Touch fingers to the game's ten pointers. SDL's finger ids are arbitrary numbers, never
// indexes: a finger takes the lowest free slot when it goes down and frees it when lifted.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/input.hpp"

namespace plk {

class FingerSlots {
public:
    struct Down {
        int slot = -1;
        bool already_down = false;  // a repeated down of a finger we hold: treat it as a move
    };
    // No slot (-1) when all ten are taken.
    Down down(std::int64_t finger);
    // The slot the finger held, now free; -1 for a finger we do not know.
    int up(std::int64_t finger);
    int find(std::int64_t finger) const;
    bool held(int slot) const { return slot >= 0 && slot < pointer_count && slots_[static_cast<std::size_t>(slot)].has_value(); }
    // Frees every slot (focus lost: lifts are not delivered to an unfocused window).
    void clear() { slots_.fill(std::nullopt); }

private:
    std::array<std::optional<std::int64_t>, pointer_count> slots_{};
};

}  // namespace plk
