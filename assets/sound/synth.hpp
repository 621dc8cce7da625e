#pragma once
// Every sound of the game is synthesised by our own code at load time.
#include <cstdint>
#include <vector>

#include "runtime/content.hpp"

namespace plk::synth {

inline constexpr int sample_rate = 44100;

// Interleaved stereo 16-bit PCM at sample_rate.
struct Pcm {
    std::vector<std::int16_t> samples;
    int frames() const { return static_cast<int>(samples.size() / 2); }
};

Pcm synthesize(Sound sound);

// The same sound played `pitch` times faster (higher and shorter), by linear interpolation.
Pcm resample(const Pcm&, double pitch);

}  // namespace plk::synth
