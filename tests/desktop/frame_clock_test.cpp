// The fixed timestep: whatever the display's rate, the game advances 60 frames a second, and a
// stall catches up a few frames at most.
#include <gtest/gtest.h>

#include <cstdint>

#include "runtime/platform/frame_clock.hpp"

namespace plk {
namespace {

constexpr std::int64_t second = 1'000'000'000;

// Frames advanced over `seconds` of a display refreshing at `hz` (one call per refresh).
std::int64_t frames_over(FrameClock& clock, int hz, int seconds) {
    std::int64_t frames = 0, elapsed = 0;
    for (std::int64_t i = 1; i <= static_cast<std::int64_t>(hz) * seconds; ++i) {
        const std::int64_t now = i * second / hz;  // exact refresh times, no accumulated rounding
        frames += clock.advance(now - elapsed);
        elapsed = now;
    }
    return frames;
}

TEST(FrameClock, DisplayRateNeverChangesTheGameSpeed) {
    struct Case {
        int hz;
        int max_per_refresh;
    };
    for (const Case c : {Case{60, 1}, Case{144, 1}, Case{30, 2}, Case{75, 1}, Case{24, 3}}) {
        SCOPED_TRACE(c.hz);
        FrameClock clock(60);
        EXPECT_EQ(clock.advance(0), 1);  // the first frame is due at once
        EXPECT_EQ(frames_over(clock, c.hz, 10), 600);
        // And no refresh runs more than the display's share.
        FrameClock fresh(60);
        fresh.advance(0);
        int most = 0;
        for (int i = 0; i < c.hz; ++i) most = std::max(most, fresh.advance(second / c.hz + (i % 3 == 0)));
        EXPECT_LE(most, c.max_per_refresh);
    }
}

TEST(FrameClock, LongStallCatchesUpAFewFramesThenDropsTheBacklog) {
    FrameClock clock(60, 4);
    clock.advance(0);
    EXPECT_EQ(clock.advance(second / 20), 3);  // 50 ms: three frames owed, all run
    EXPECT_EQ(clock.advance(2 * second), 4);   // two seconds: four, the rest forgotten
    EXPECT_EQ(clock.advance(second / 120), 0); // back to normal pace: no burst afterwards
    EXPECT_EQ(clock.advance(second / 120 + 1), 1);
    EXPECT_EQ(clock.advance(-5), 0);            // a clock that runs backwards owes nothing
    EXPECT_GE(clock.advance(365LL * 24 * 3600 * second), 1);  // a suspended machine
}

TEST(FrameClock, SixtyHertzStaysInStepOverAnHour) {
    FrameClock clock(60);
    clock.advance(0);
    std::int64_t frames = 0;
    for (int i = 0; i < 60 * 3600; ++i) frames += clock.advance(16'666'667 - (i % 3 == 2));  // 1/60 s, nanosecond ticks
    EXPECT_NEAR(static_cast<double>(frames), 60.0 * 3600, 1);
}

}  // namespace
}  // namespace plk
