#pragma once
// The fixed timestep: the game advances in whole frames at its own rate whatever the display
// does. Time is counted exactly (nanoseconds times the frame rate), so nothing drifts over a
// long session.
#include <cstdint>

namespace plk {

class FrameClock {
public:
    // `max_catch_up`: after a stall, at most this many frames run at once; the rest is dropped.
    explicit FrameClock(int frames_per_second, int max_catch_up = 4);

    // Time that passed since the previous call; returns how many game frames to run now.
    int advance(std::int64_t elapsed_ns);
    // The first frame is due at once.
    void reset();

private:
    std::int64_t fps_;
    int max_catch_up_;
    std::int64_t owed_ = 0;  // nanoseconds x fps; one frame is 1e9 of these
};

}  // namespace plk
