/*
 * Scales a floating-point stereo mix to a chosen peak, fades both ends and packs it as interleaved
 * 16-bit samples, and picks the generator for a requested sound.
 */
#include <algorithm>
#include <cmath>

#include "assets/sound/dsp.hpp"

namespace plk::synth {

const std::vector<float> sine_table = [] {
    // One entry past the period, so index i + 1 exists for every i within it.
    std::vector<float> t(sine_table_size + 1);
    for (int i = 0; i <= sine_table_size; ++i)
        t[static_cast<std::size_t>(i)] = std::sin(two_pi * static_cast<float>(i) / sine_table_size);
    return t;
}();

Pcm finish(const Stereo& s, float peak, float fade_in, float fade_out) {
    // This tiny starting value keeps the division below finite for a silent mix, which stays
    // silent.
    float top = 1e-6f;
    for (int i = 0; i < s.size(); ++i) top = std::max({top, std::abs(s.l[i]), std::abs(s.r[i])});
    const float gain = peak / top;
    const int in = samples_for(fade_in), out = samples_for(fade_out), n = s.size();
    Pcm pcm;
    pcm.samples.resize(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        float g = gain;
        if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
        // The last frame lands exactly on 0: with n = 1000 and out = 100, frame 900 gets 0.99 and
        // frame 999 gets 0. A zero-length fade never enters its branch, so nothing is divided by
        // zero.
        if (i >= n - out) g *= static_cast<float>(n - 1 - i) / static_cast<float>(out);
        pcm.samples[static_cast<std::size_t>(i) * 2] = static_cast<std::int16_t>(std::lround(std::clamp(s.l[i] * g, -1.f, 1.f) * 32767));
        pcm.samples[static_cast<std::size_t>(i) * 2 + 1] = static_cast<std::int16_t>(std::lround(std::clamp(s.r[i] * g, -1.f, 1.f) * 32767));
    }
    return pcm;
}

Pcm synthesize(Sound s) { return s == Sound::runner_2 ? music() : effect(s); }

}  // namespace plk::synth
