#pragma once
// Level measurements of a sound: what the sound check prints and the tests hold the set to.
#include <cstdint>
#include <vector>

namespace plk::synth {

struct Measure {
    double seconds = 0, peak_db = 0, rms_db = 0;
    // K-weighted power of the loudest 200 ms (a shorter sound counts as 200 ms with silence
    // after it), in LUFS-like units: how loud a short effect is heard.
    double loudness = 0;
    // How much of the energy a 400 Hz high-pass (a phone's small speaker) takes away, in dB.
    double hp_drop_db = 0;
    long clipped = 0;           // samples at full scale
    double clipped_blocks = 0;  // share of 10 ms blocks holding one
};

// Interleaved stereo 16-bit at the synthesiser's rate.
Measure measure(const std::vector<std::int16_t>&);
double db(double ratio);

}  // namespace plk::synth
