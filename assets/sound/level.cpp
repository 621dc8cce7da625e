/*
 * Measures peak, average power, loudness and clipping of an interleaved stereo sound. One pass
 * over the frames feeds each sample to the plain sums and to two filter paths, one for loudness
 * and one for the small-speaker estimate. It also stores the weighted power of each frame, over
 * which a second pass slides a window to find the loudest stretch.
 */
#include "assets/sound/level.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "assets/sound/synth.hpp"

namespace plk::synth {
namespace {

constexpr double rate = sample_rate;

// A biquad from the usual cookbook formulas.
struct Biquad {
    // The default coefficients pass the signal unchanged. z1 and z2 carry history between samples,
    // so each channel and each stage needs its own instance.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double operator()(double x) {
        // The order matters: z1 takes the old z2 before z2 is overwritten.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
    static Biquad high_pass(double f, double q) {
        const double w = 2 * M_PI * f / rate, al = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + al;
        // Dividing by a0 here spares the division per sample; z1 and z2 start at zero.
        return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
    }
    static Biquad high_shelf(double f, double db, double q) {
        // A is the square root of the shelf's gain: 4 dB gives A of about 1.259, and A squared is
        // about 1.585, which is 4 dB again.
        const double A = std::pow(10, db / 40), w = 2 * M_PI * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
        const double sa = 2 * std::sqrt(A) * al, a0 = (A + 1) - (A - 1) * c + sa;
        return {A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
                A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
                ((A + 1) - (A - 1) * c - sa) / a0};
    }
};

}  // namespace

Measure measure(const std::vector<std::int16_t>& s) {
    Measure m;
    const std::size_t frames = s.size() / 2;
    m.seconds = static_cast<double>(frames) / rate;
    double peak = 0, sum = 0, hp_sum = 0;
    std::array<Biquad, 2> shelf{Biquad::high_shelf(1682, 4, 0.7072), Biquad::high_shelf(1682, 4, 0.7072)};
    std::array<Biquad, 2> rumble{Biquad::high_pass(38, 0.5), Biquad::high_pass(38, 0.5)};
    std::array<Biquad, 2> phone{Biquad::high_pass(400, 0.7071), Biquad::high_pass(400, 0.7071)};
    std::vector<double> k(frames, 0.0);  // K-weighted power per frame, both channels
    const std::size_t block = static_cast<std::size_t>(rate / 100);
    std::size_t blocks = 0, hit_blocks = 0;
    bool hit = false;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int ch = 0; ch < 2; ++ch) {
            const int v = s[i * 2 + static_cast<std::size_t>(ch)];
            const double x = v / 32768.0;
            // Both steps after the condition belong to it. m.clipped counts samples, while hit
            // marks the block once, whichever channel clipped.
            if (v >= 32767 || v <= -32768) ++m.clipped, hit = true;
            peak = std::max(peak, std::abs(x));
            sum += x * x;
            const double h = phone[static_cast<std::size_t>(ch)](x);
            hp_sum += h * h;
            const double w = rumble[static_cast<std::size_t>(ch)](shelf[static_cast<std::size_t>(ch)](x));
            k[i] += w * w;
        }
        // A shorter last block counts as a whole one.
        if ((i + 1) % block == 0 || i + 1 == frames) blocks += 1, hit_blocks += hit, hit = false;
    }
    // Two samples per frame, and at least 1 so that an empty sound does not divide by zero.
    const double n = std::max<double>(1, static_cast<double>(frames) * 2);
    m.peak_db = db(peak);
    m.rms_db = 10 * std::log10(std::max(1e-20, sum / n));
    // The floors keep the logarithm finite; silence gives a ratio of 1, so 0 dB.
    m.hp_drop_db = 10 * std::log10(std::max(1e-20, sum) / std::max(1e-20, hp_sum));
    // The loudest 200 ms (a shorter sound counts as 200 ms with silence after it).
    const std::size_t win = static_cast<std::size_t>(rate * 0.2);
    double acc = 0, best = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        acc += k[i];
        // From i equal to win on, the oldest frame leaves, so acc spans the latest win frames.
        if (i >= win) acc -= k[i - win];
        best = std::max(best, acc);
    }
    m.loudness = -0.691 + 10 * std::log10(std::max(1e-20, best / static_cast<double>(win)));
    m.clipped_blocks = blocks ? static_cast<double>(hit_blocks) / static_cast<double>(blocks) : 0;
    return m;
}


// Zero has no finite logarithm, so it maps to -199.
double db(double ratio) { return ratio > 0 ? 20 * std::log10(ratio) : -199; }

}  // namespace plk::synth
