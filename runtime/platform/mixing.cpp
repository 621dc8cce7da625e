/*
 * Sums voices in float, limits the sum and converts it to 16 bits. MixBus::add accumulates into
 * the buffer; finish runs the limiter over it, writes the output and zeroes the sum for the next
 * buffer. The limiter's delay line and gain carry over between buffers, so its output runs 64
 * frames behind its input.
 */
#include "runtime/platform/mixing.hpp"

#include <algorithm>
#include <cmath>

namespace plk::mixing {

double voice_gain(double sound_gain, double play_gain) { return std::clamp(sound_gain * play_gain, 0.0, 1.0); }

// need_ must start at 1: zeros would make the target gain 0 and mute the start.
Limiter::Limiter() : release_(1 - std::exp(-1.f / (0.08f * 44100))) { need_.fill(1); }

void Limiter::process(float* s, int frames) {
    for (int i = 0; i < frames; ++i) {
        const float l = s[2 * i], r = s[2 * i + 1];
        const float peak = std::max(std::abs(l), std::abs(r));
        const float in_l = delay_[static_cast<std::size_t>(2 * pos_)], in_r = delay_[static_cast<std::size_t>(2 * pos_ + 1)];
        delay_[static_cast<std::size_t>(2 * pos_)] = l;
        delay_[static_cast<std::size_t>(2 * pos_ + 1)] = r;
        // A peak of 1.782 needs a gain of 0.5.
        need_[static_cast<std::size_t>(pos_)] = peak > ceiling ? ceiling / peak : 1;
        pos_ = (pos_ + 1) % lookahead;
        // The lowest gain any frame still in the delay line needs: reach it in time, linearly.
        const float target = *std::min_element(need_.begin(), need_.end());
        // Falling, each frame covers 1/16 of the gap left: from 1 towards 0.5 the first step
        // reaches 0.96875.
        if (target < gain_)
            gain_ = std::max(target, gain_ - (gain_ - target) * (4.f / lookahead));
        else
            gain_ += (target - gain_) * release_;
        // What the ramp has not caught yet is held at the ceiling.
        const float g = gain_;
        lowest_ = std::min(lowest_, g);
        s[2 * i] = std::clamp(in_l * g, -ceiling, ceiling);
        s[2 * i + 1] = std::clamp(in_r * g, -ceiling, ceiling);
    }
}

float Limiter::take_lowest_gain() {
    const float g = lowest_;
    lowest_ = 1;
    return g;
}


MixBus::MixBus(int frames) : sum_(static_cast<std::size_t>(frames) * 2, 0.f) {}

void MixBus::add(int offset, const std::int16_t* samples, int frames, float gain) {
    const float k = gain * headroom / 32768.f;
    // Frames past the end are dropped: 100 frames at offset 1000 of 1024 add only 24.
    const int n = std::min(frames, static_cast<int>(sum_.size()) / 2 - offset) * 2;
    float* out = sum_.data() + static_cast<std::ptrdiff_t>(offset) * 2;
    for (int i = 0; i < n; ++i) out[i] += static_cast<float>(samples[i]) * k;
}

void MixBus::finish(std::int16_t* out, int frames) {
    frames = std::min(frames, static_cast<int>(sum_.size()) / 2);
    limiter_.process(sum_.data(), frames);
    // The limiter's ceiling keeps this within about +-29195, so the cast can't overflow.
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(std::lround(sum_[static_cast<std::size_t>(i)] * 32767));
    std::fill(sum_.begin(), sum_.end(), 0.f);
}

}  // namespace plk::mixing
