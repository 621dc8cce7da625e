// The desktop's mixing: a bus whose limiter lets quiet sums through untouched and never lets a
// loud one reach full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/platform/mixing.hpp"

namespace plk::mixing {
namespace {

std::vector<std::int16_t> tone(int frames, double amplitude) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        s[static_cast<std::size_t>(i) * 2] = s[static_cast<std::size_t>(i) * 2 + 1] =
            static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(i * 0.05)));
    return s;
}

// Mixes `voices` copies of a tone, buffer after buffer; returns the output.
std::vector<std::int16_t> mix(int voices, double amplitude, int buffers) {
    MixBus bus;
    const std::vector<std::int16_t> t = tone(buffer_frames * buffers, amplitude);
    std::vector<std::int16_t> out(t.size());
    for (int b = 0; b < buffers; ++b) {
        const std::size_t at = static_cast<std::size_t>(b) * buffer_frames * 2;
        for (int v = 0; v < voices; ++v) bus.add(0, t.data() + at, buffer_frames, 1);
        bus.finish(out.data() + at, buffer_frames);
    }
    return out;
}

TEST(Mixing, AQuietSumPassesAtTheBusLevelAfterTheLookAhead) {
    const std::vector<std::int16_t> out = mix(2, 0.3, 4), in = tone(buffer_frames * 4, 0.3);
    // 2 voices x headroom 0.5 = the tone itself, 64 frames later.
    for (std::size_t i = 64 * 2; i < out.size(); ++i) EXPECT_NEAR(out[i], in[i - 64 * 2], 2) << i;
}

TEST(Mixing, ALoudSumIsHeldUnderTheCeiling) {
    for (int voices : {4, 12, 32}) {
        const std::vector<std::int16_t> out = mix(voices, 0.9, 8);
        int top = 0;
        for (std::int16_t v : out) top = std::max(top, std::abs(static_cast<int>(v)));
        EXPECT_LE(top, static_cast<int>(ceiling * 32767) + 1) << voices;
        EXPECT_GT(top, static_cast<int>(ceiling * 32767 * 0.9)) << voices;  // limited, not muted
    }
}

}  // namespace
}  // namespace plk::mixing
