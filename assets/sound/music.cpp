// The looping tune: 16 bars at 128 beats a minute (exactly 30 s), bass, chord stabs, a lead
// and light drums. Every note is written into the loop modulo its length, so a tail that
// rings past the end comes back in at the start and the seam is continuous.
#include <array>

#include "assets/sound/dsp.hpp"

namespace plk::synth {
namespace {

constexpr int bars = 16;
constexpr float bpm = 128;
constexpr float beat = 60 / bpm;
constexpr float eighth = beat / 2;
constexpr int loop_samples = 30 * sample_rate;  // 16 bars of 4 beats at 128 bpm

enum Chord { C, G, Am, F };
constexpr std::array<Chord, bars> progression{C, G, Am, F, C, G, F, G, Am, F, C, G, Am, F, G, G};
constexpr int chord_notes[4][3] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
constexpr int bass_root[4] = {36, 43, 45, 41};

// The lead, eighth by eighth: a note, 0 for a rest, -1 to hold the note before.
constexpr int melody[bars][8] = {
    {76, -1, 79, -1, 84, -1, 83, 81}, {79, -1, -1, 74, 79, -1, 77, 76}, {76, -1, 72, -1, 76, 79, 81, -1},
    {81, 79, 77, -1, 76, -1, 74, -1}, {76, -1, 79, -1, 84, -1, 86, 84}, {83, -1, 79, -1, 74, -1, 79, -1},
    {81, -1, 84, 81, 77, -1, 81, -1}, {79, -1, -1, -1, 0, 0, 74, 77},   {76, -1, -1, 72, 76, -1, 77, 79},
    {81, -1, 77, -1, 72, -1, 77, -1}, {79, -1, 76, -1, 72, -1, 76, 79}, {83, -1, -1, 79, 74, -1, 77, -1},
    {76, -1, 81, -1, 84, -1, 81, -1}, {77, -1, 81, -1, 84, -1, 89, -1}, {86, -1, 83, -1, 79, -1, 83, 86},
    {86, -1, -1, -1, 0, 0, 0, 0},
};

int at(float seconds) { return static_cast<int>(seconds * rate + 0.5f); }

class Loop {
public:
    Loop() : l_(loop_samples, 0.f), r_(loop_samples, 0.f) {}
    void add(int i, float v, float pan) {
        const std::size_t k = static_cast<std::size_t>(i < loop_samples ? i : i - loop_samples);
        l_[k] += v * (1 - pan) * 0.7071f;
        r_[k] += v * (1 + pan) * 0.7071f;
    }
    Stereo take() {
        Stereo s;
        s.l = std::move(l_), s.r = std::move(r_);
        return s;
    }

private:
    std::vector<float> l_, r_;
};

// A note with an envelope that reaches zero by its end: attack, decay to sustain, release.
template <class Voice>
void note(Loop& loop, float start, float length, float gain, float pan, float decay, Voice&& voice) {
    const int s0 = at(start), n = at(length + 0.04f);
    const float release_from = length;
    Decay d(decay);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        float env = std::min(1.f, t / 0.005f) * (0.55f + 0.45f * d.next());
        if (t > release_from) env *= std::max(0.f, 1 - (t - release_from) / 0.04f);
        loop.add(s0 + i, voice(t) * env * gain, pan);
    }
}

void bass(Loop& loop) {
    for (int b = 0; b < bars; ++b)
        for (int e = 0; e < 8; ++e) {
            const int root = bass_root[progression[static_cast<std::size_t>(b)]] + (e % 4 == 2 ? 12 : 0);
            const float hz = midi_hz(static_cast<float>(root));
            Phase p;
            LowPass lp;
            note(loop, (static_cast<float>(b * 8 + e)) * eighth, eighth * 0.8f, 0.34f, 0, 0.08f, [&](float t) {
                const float ph = p.step(hz);
                return lp(triangle(ph) * 0.7f + (2 * ph - 1) * 0.3f, 600 + 1800 * std::max(0.f, 1 - t / 0.12f));
            });
        }
}

void chords(Loop& loop) {
    for (int b = 0; b < bars; ++b)
        for (int e = 1; e < 8; e += 2)
            for (int k = 0; k < 3; ++k) {
                const float hz = midi_hz(static_cast<float>(chord_notes[progression[static_cast<std::size_t>(b)]][k]));
                Phase p, q;
                note(loop, static_cast<float>(b * 8 + e) * eighth, eighth * 0.6f, 0.07f, -0.5f + 0.5f * static_cast<float>(k), 0.06f,
                     [&](float) { return triangle(p.step(hz)) + 0.4f * sine(q.step(hz * 2.002f)); });
            }
}

void lead(Loop& loop) {
    for (int b = 0; b < bars; ++b)
        for (int e = 0; e < 8; ++e) {
            const int n = melody[b][e];
            if (n <= 0) continue;
            int held = 1;
            for (int k = b * 8 + e + 1; k < bars * 8 && melody[k / 8][k % 8] == -1; ++k) ++held;
            const float hz = midi_hz(static_cast<float>(n)), start = static_cast<float>(b * 8 + e) * eighth;
            const float length = eighth * (static_cast<float>(held) - 0.15f);
            for (const float delay : {0.f, 3 * eighth}) {  // the note and a soft echo on the other side
                Phase p, q;
                note(loop, start + delay, length, delay > 0 ? 0.06f : 0.16f, delay > 0 ? 0.45f : -0.15f, 0.25f, [&](float t) {
                    const float vib = 1 + 0.004f * sine(5.5f * t) * std::min(1.f, t * 5);
                    return 0.6f * soft_square(p.step(hz * vib)) * 0.5f + 0.5f * sine(q.step(hz * vib));
                });
            }
        }
}

void drums(Loop& loop) {
    Noise noise(29);
    for (int b = 0; b < bars; ++b)
        for (int e = 0; e < 8; ++e) {
            const int s0 = at(static_cast<float>(b * 8 + e) * eighth);
            if (e == 0 || e == 4 || (e == 7 && b % 4 == 3)) {  // kick
                Phase p;
                Decay amp(0.07f), pitch(0.03f);
                for (int i = 0; i < at(0.28f); ++i) {
                    const float t = static_cast<float>(i) / rate;
                    const float env = std::min(1.f, t / 0.002f) * amp.next() * std::max(0.f, 1 - t / 0.28f);
                    loop.add(s0 + i, sine(p.step(45 + 110 * pitch.next())) * env * 0.55f, 0);
                }
            }
            if (e == 2 || e == 6) {  // snare
                Phase p;
                LowPass lp;
                Decay amp(0.045f), tone(0.03f);
                for (int i = 0; i < at(0.18f); ++i) {
                    const float t = static_cast<float>(i) / rate;
                    const float env = std::min(1.f, t / 0.001f) * amp.next() * std::max(0.f, 1 - t / 0.18f);
                    const float n = noise.next();
                    loop.add(s0 + i, ((n - lp(n, 1500)) * 0.7f + 0.4f * sine(p.step(190)) * tone.next()) * env * 0.3f, 0.1f);
                }
            }
            // Hi-hat on every eighth, the off-beats a little louder.
            LowPass lp;
            const float len = (e == 7) ? 0.12f : 0.035f;
            Decay amp(len / 3);
            for (int i = 0; i < at(len); ++i) {
                const float t = static_cast<float>(i) / rate;
                const float env = std::min(1.f, t / 0.001f) * amp.next() * std::max(0.f, 1 - t / len);
                const float n = noise.next();
                loop.add(s0 + i, (n - lp(n, 7000)) * env * (e % 2 ? 0.12f : 0.07f), 0.35f);
            }
        }
}

}  // namespace

Pcm music() {
    Loop loop;
    bass(loop);
    chords(loop);
    lead(loop);
    drums(loop);
    // No fades: the ends meet each other, not silence.
    return finish(loop.take(), 0.8f, 0, 0);
}

}  // namespace plk::synth
