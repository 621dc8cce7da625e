#include "runtime/platform/frame_clock.hpp"

#include <algorithm>

namespace plk {
namespace {
constexpr std::int64_t one_second = 1'000'000'000;
}

FrameClock::FrameClock(int frames_per_second, int max_catch_up)
    : fps_(std::max(frames_per_second, 1)), max_catch_up_(std::max(max_catch_up, 1)) {
    reset();
}

void FrameClock::reset() { owed_ = one_second; }

int FrameClock::advance(std::int64_t elapsed_ns) {
    // Clamped so that a suspended machine cannot overflow the count.
    owed_ += std::clamp<std::int64_t>(elapsed_ns, 0, 3600 * one_second) * fps_;
    const std::int64_t due = owed_ / one_second;
    if (due > max_catch_up_) {
        // A long stall: run a few frames and forget the backlog rather than racing through it.
        owed_ %= one_second;
        return max_catch_up_;
    }
    owed_ -= due * one_second;
    return static_cast<int>(due);
}

}  // namespace plk
