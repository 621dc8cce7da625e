#pragma once
// How the desktop mixes the game's sound, as plain code that the backend and the offline sound
// check share: the level a play sounds at, and the bus that
// sums the channels in float and brings the sum under full scale with a limiter, so that no
// pattern of plays clips, however many start together.
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/sound_source.hpp"

namespace plk::mixing {

inline constexpr int channels = 32;
// The device's buffer: plays made between two buffers start together at the next one.
inline constexpr int buffer_frames = 1024;
// Every voice is summed at this level, so a few loud sounds at once stay under the limiter.
inline constexpr float headroom = 0.5f;
// The limiter keeps the output at or under this (-1 dBFS).
inline constexpr float ceiling = 0.891f;

// What a play sounds at: its sound's gain times its own, within [0, 1].
double voice_gain(double sound_gain, double play_gain);

// A stereo peak limiter that looks ahead a millisecond and a half: the gain falls before a
// peak arrives and recovers over some 80 ms, so loud moments duck smoothly instead of clipping.
class Limiter {
public:
    Limiter();
    // In place, interleaved stereo; afterwards every sample is within +-ceiling.
    void process(float* interleaved, int frames);
    // The smallest gain applied since the last call (1: untouched).
    float take_lowest_gain();

private:
    static constexpr int lookahead = 64;
    std::array<float, lookahead * 2> delay_{};
    std::array<float, lookahead> need_{};  // the gain each frame in the delay line needs
    int pos_ = 0;
    float gain_ = 1, lowest_ = 1, release_;
};

// One device buffer at a time: voices are added at their offset into it, then `finish`
// limits the sum and writes 16-bit samples.
class MixBus {
public:
    explicit MixBus(int frames = buffer_frames);
    // `frames` interleaved stereo samples of one voice at `gain` (headroom applied here).
    void add(int offset, const std::int16_t* samples, int frames, float gain);
    void finish(std::int16_t* out, int frames);
    Limiter& limiter() { return limiter_; }

private:
    std::vector<float> sum_;
    Limiter limiter_;
};

}  // namespace plk::mixing
