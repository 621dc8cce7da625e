// The looping tune: 16 bars at 128 beats a minute (exactly 30 s), bass, chord stabs, a lead
// and light drums. It is a list of notes played by a small sequencer; a note that rings past
// the end of the loop goes on ringing over the start of the next pass, so the seam is
// continuous.
#include "assets/sound/music.hpp"

#include <algorithm>
#include <array>

#include "assets/sound/dsp.hpp"

namespace plk::synth {
namespace {

constexpr int bars = 16;
constexpr float bpm = 128;
constexpr float beat = 60 / bpm;
constexpr float eighth = beat / 2;
constexpr int block = 256;  // frames mixed at a time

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

enum class Kind { bass, chord, lead, kick, snare, hat };

struct Note {
    Kind kind;
    int start = 0, frames = 0;  // in the loop
    float hz = 0, gain = 0, pan = 0;
    float hold = 0;   // seconds before the release (pitched notes); a drum hit's length
    float decay = 0;  // the envelope's time constant
    std::uint32_t seed = 1;
};

// A pitched note's envelope reaches zero 40 ms after its hold.
Note pitched(Kind kind, float start, float hold, float hz, float gain, float pan, float decay) {
    return {kind, samples_for(start), samples_for(hold + 0.04f), hz, gain, pan, hold, decay};
}

// A drum hit's envelope fades out to zero over its length.
Note hit(Kind kind, float start, float length, float gain, float pan, float decay) {
    return {kind, samples_for(start), samples_for(length), 0, gain, pan, length, decay};
}

std::vector<Note> compose() {
    std::vector<Note> notes;
    for (int b = 0; b < bars; ++b) {
        const Chord chord = progression[static_cast<std::size_t>(b)];
        for (int e = 0; e < 8; ++e) {
            const float when = static_cast<float>(b * 8 + e) * eighth;
            const int root = bass_root[chord] + (e % 4 == 2 ? 12 : 0);
            notes.push_back(pitched(Kind::bass, when, eighth * 0.8f, midi_hz(static_cast<float>(root)), 0.34f, 0, 0.08f));
            if (e % 2 == 1)
                for (int k = 0; k < 3; ++k)
                    notes.push_back(pitched(Kind::chord, when, eighth * 0.6f, midi_hz(static_cast<float>(chord_notes[chord][k])),
                                            0.07f, -0.5f + 0.5f * static_cast<float>(k), 0.06f));
            if (const int n = melody[b][e]; n > 0) {
                int held = 1;
                for (int k = b * 8 + e + 1; k < bars * 8 && melody[k / 8][k % 8] == -1; ++k) ++held;
                const float hold = eighth * (static_cast<float>(held) - 0.15f);
                notes.push_back(pitched(Kind::lead, when, hold, midi_hz(static_cast<float>(n)), 0.16f, -0.15f, 0.25f));
                // A soft echo on the other side.
                notes.push_back(pitched(Kind::lead, when + 3 * eighth, hold, midi_hz(static_cast<float>(n)), 0.06f, 0.45f, 0.25f));
            }
            if (e == 0 || e == 4 || (e == 7 && b % 4 == 3)) notes.push_back(hit(Kind::kick, when, 0.28f, 0.55f, 0, 0.07f));
            if (e == 2 || e == 6) notes.push_back(hit(Kind::snare, when, 0.18f, 0.3f, 0.1f, 0.045f));
            // Hi-hat on every eighth, the off-beats a little louder.
            const float len = e == 7 ? 0.12f : 0.035f;
            notes.push_back(hit(Kind::hat, when, len, e % 2 ? 0.12f : 0.07f, 0.35f, len / 3));
        }
    }
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    // Each noisy hit its own noise: the same on every pass and every machine.
    for (std::size_t i = 0; i < notes.size(); ++i) notes[i].seed = 29 + 7919 * static_cast<std::uint32_t>(i);
    return notes;
}

const std::vector<Note>& score() {
    static const std::vector<Note> notes = compose();
    return notes;
}

}  // namespace

struct MusicStream::Voice {
    const Note* note = nullptr;
    int played = 0;  // frames of the note made so far
    Phase p, q;
    LowPass lp;
    Decay amp, second;
    Noise noise;

    explicit Voice(const Note& n) : note(&n), amp(n.decay), noise(n.seed) {
        // The kick's falling pitch and the snare's fading tone.
        if (n.kind == Kind::kick || n.kind == Kind::snare) second = Decay(0.03f);
    }
    bool done() const { return played >= note->frames; }

    float next() {
        const Note& n = *note;
        const float t = static_cast<float>(played++) / rate;
        switch (n.kind) {
            case Kind::kick: {
                const float env = std::min(1.f, t / 0.002f) * amp.next() * std::max(0.f, 1 - t / n.hold);
                return sine(p.step(45 + 110 * second.next())) * env * n.gain;
            }
            case Kind::snare: {
                const float env = std::min(1.f, t / 0.001f) * amp.next() * std::max(0.f, 1 - t / n.hold);
                const float x = noise.next();
                return ((x - lp(x, 1500)) * 0.7f + 0.4f * sine(p.step(190)) * second.next()) * env * n.gain;
            }
            case Kind::hat: {
                const float env = std::min(1.f, t / 0.001f) * amp.next() * std::max(0.f, 1 - t / n.hold);
                const float x = noise.next();
                return (x - lp(x, 7000)) * env * n.gain;
            }
            default: break;
        }
        // Pitched: attack, decay to sustain, release.
        float env = std::min(1.f, t / 0.005f) * (0.55f + 0.45f * amp.next());
        if (t > n.hold) env *= std::max(0.f, 1 - (t - n.hold) / 0.04f);
        float v = 0;
        if (n.kind == Kind::bass) {
            const float ph = p.step(n.hz);
            v = lp(triangle(ph) * 0.7f + (2 * ph - 1) * 0.3f, 600 + 1800 * std::max(0.f, 1 - t / 0.12f));
        } else if (n.kind == Kind::chord) {
            v = triangle(p.step(n.hz)) + 0.4f * sine(q.step(n.hz * 2.002f));
        } else {
            const float vib = 1 + 0.004f * sine(5.5f * t) * std::min(1.f, t * 5);
            v = 0.3f * soft_square(p.step(n.hz * vib)) + 0.5f * sine(q.step(n.hz * vib));
        }
        return v * env * n.gain;
    }
};

MusicStream::MusicStream(float scale) : scale_(scale), l_(block), r_(block) {
    // Room for every note, so that no play ever allocates on the audio thread.
    active_.reserve(score().size());
    restart();
}

MusicStream::~MusicStream() = default;

void MusicStream::restart() {
    pos_ = 0;
    next_ = 0;
    active_.clear();
    for (const Note& n : score()) {
        if (n.start + n.frames <= music_loop_frames) continue;
        Voice v(n);
        while (v.played < music_loop_frames - n.start) v.next();
        active_.push_back(v);
    }
}

void MusicStream::mix(float* left, float* right, int frames) {
    const std::vector<Note>& notes = score();
    while (frames > 0) {
        const int n = std::min(frames, music_loop_frames - pos_);
        std::fill(left, left + n, 0.f);
        std::fill(right, right + n, 0.f);
        while (next_ < notes.size() && notes[next_].start < pos_ + n) active_.emplace_back(notes[next_++]);
        for (Voice& v : active_) {
            // A note that starts inside this stretch comes in at its own frame.
            const int from = v.played == 0 ? std::max(0, v.note->start - pos_) : 0;
            const float gl = (1 - v.note->pan) * 0.7071f, gr = (1 + v.note->pan) * 0.7071f;
            for (int i = from; i < n && !v.done(); ++i) {
                const float s = v.next();
                left[i] += s * gl;
                right[i] += s * gr;
            }
        }
        std::erase_if(active_, [](const Voice& v) { return v.done(); });
        pos_ += n;
        if (pos_ == music_loop_frames) pos_ = 0, next_ = 0;
        left += n, right += n, frames -= n;
    }
}

void MusicStream::render(std::int16_t* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, block);
        mix(l_.data(), r_.data(), n);
        for (int i = 0; i < n; ++i) {
            *out++ = static_cast<std::int16_t>(std::lround(std::clamp(l_[static_cast<std::size_t>(i)] * scale_, -1.f, 1.f) * 32767));
            *out++ = static_cast<std::int16_t>(std::lround(std::clamp(r_[static_cast<std::size_t>(i)] * scale_, -1.f, 1.f) * 32767));
        }
        frames -= n;
    }
}

float music_peak(const std::atomic<bool>* stop) {
    MusicStream stream(1);
    std::array<float, block> l{}, r{};
    float top = 1e-6f;
    for (int done = 0; done < music_loop_frames; done += block) {
        if (stop && stop->load(std::memory_order_relaxed)) return 0;
        const int n = std::min(block, music_loop_frames - done);
        stream.mix(l.data(), r.data(), n);
        for (int i = 0; i < n; ++i) top = std::max({top, std::abs(l[static_cast<std::size_t>(i)]), std::abs(r[static_cast<std::size_t>(i)])});
    }
    return top;
}

Pcm music() {
    MusicStream stream(music_level / music_peak());
    Pcm pcm;
    pcm.samples.resize(static_cast<std::size_t>(music_loop_frames) * 2);
    stream.render(pcm.samples.data(), music_loop_frames);
    return pcm;
}

}  // namespace plk::synth
