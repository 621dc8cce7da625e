#pragma once
// Small building blocks of the synthesiser: a mono float buffer, oscillators, envelopes,
// filters and a deterministic noise source.
#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/sound/synth.hpp"

namespace plk::synth {

inline constexpr float two_pi = 6.28318531f;
inline constexpr float rate = static_cast<float>(sample_rate);

inline int samples_for(float seconds) { return static_cast<int>(seconds * rate + 0.5f); }
inline float midi_hz(float note) { return 440.f * std::exp2((note - 69) / 12); }

// xorshift32: the same noise on every run and every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
    float next() {
        s_ ^= s_ << 13, s_ ^= s_ >> 17, s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483648.f - 1.f;
    }

private:
    std::uint32_t s_;
};

// One-pole low-pass, cutoff in Hz (may change per sample).
class LowPass {
public:
    float operator()(float x, float cutoff) {
        const float w = two_pi * cutoff / rate;
        const float a = w / (1 + w);  // close to 1 - exp(-w), without the exp per sample
        y_ += a * (x - y_);
        return y_;
    }

private:
    float y_ = 0;
};

inline float exp_decay(float t, float tau) { return std::exp(-t / tau); }
// Attack then exponential decay; t in seconds.
inline float pluck(float t, float attack, float tau) {
    return t < attack ? t / attack : exp_decay(t - attack, tau);
}

// A phase accumulator so that pitch can glide without clicks.
struct Phase {
    float p = 0;
    float step(float hz) {
        p += hz * (1 / rate);
        if (p >= 1) p -= std::floor(p);
        return p;
    }
};
// Sine of a phase in turns, from a table: the music needs millions of them.
inline constexpr int sine_table_size = 4096;
extern const std::vector<float> sine_table;
inline float sine(float phase) {
    float x = phase * sine_table_size;
    int i = static_cast<int>(x);
    if (x < 0) --i;
    x -= static_cast<float>(i);
    i &= sine_table_size - 1;
    const float a = sine_table[static_cast<std::size_t>(i)], b = sine_table[static_cast<std::size_t>(i) + 1];
    return a + (b - a) * x;
}
inline float triangle(float phase) { return 4 * std::abs(phase - 0.5f) - 1; }
// A rational tanh: smooth saturation at a fraction of the cost.
inline float soft_clip(float x) {
    if (x > 3) return 1;
    if (x < -3) return -1;
    return x * (27 + x * x) / (27 + 9 * x * x);
}
inline float soft_square(float phase) { return soft_clip(3 * sine(phase)); }

// exp(-t / tau) stepped one sample at a time.
struct Decay {
    float value = 1, k = 1;
    Decay() = default;
    explicit Decay(float tau) : k(std::exp(-1 / (tau * rate))) {}
    float next() {
        const float v = value;
        value *= k;
        return v;
    }
};

// Left and right channels of a stereo sound in float.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(int n = 0) : l(static_cast<std::size_t>(n), 0.f), r(static_cast<std::size_t>(n), 0.f) {}
    int size() const { return static_cast<int>(l.size()); }
    void add(int i, float v, float pan = 0) {  // pan -1 left .. 1 right
        l[static_cast<std::size_t>(i)] += v * (1 - pan) * 0.7071f;
        r[static_cast<std::size_t>(i)] += v * (1 + pan) * 0.7071f;
    }
};

// Scales to `peak`, fades the ends by `fade` seconds (none when 0) and converts to PCM.
Pcm finish(const Stereo&, float peak, float fade_in, float fade_out);

Pcm effect(Sound);
Pcm music();

}  // namespace plk::synth
