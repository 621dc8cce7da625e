// The short effect sounds, each from a few oscillators and shaped noise.
#include "assets/sound/dsp.hpp"

namespace plk::synth {
namespace {

// A bright plop: a sine that drops fast in pitch over a tiny click.
Pcm pop() {
    const int n = samples_for(0.16f);
    Stereo s(n);
    Phase a, b;
    Noise noise(7);
    LowPass lp;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float hz = 380 + 1100 * std::exp(-t / 0.018f);
        const float body = sine(a.step(hz)) * pluck(t, 0.002f, 0.045f);
        const float ring = sine(b.step(hz * 2.01f)) * pluck(t, 0.001f, 0.02f) * 0.3f;
        const float click = lp(noise.next(), 6000) * exp_decay(t, 0.004f) * 0.6f;
        s.add(i, body + ring + click);
    }
    return finish(s, 0.69f, 0.001f, 0.01f);
}

// A metallic tick: inharmonic partials of a struck plate, each dying at its own rate.
Pcm armour_hit() {
    const int n = samples_for(0.32f);
    Stereo s(n);
    static constexpr float ratios[] = {1, 2.76f, 5.40f, 8.93f, 13.3f};
    static constexpr float taus[] = {0.12f, 0.08f, 0.05f, 0.03f, 0.02f};
    Phase ph[5];
    Noise noise(11);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        float v = 0;
        for (int k = 0; k < 5; ++k) v += sine(ph[k].step(620 * ratios[k])) * pluck(t, 0.0008f, taus[k]) / static_cast<float>(k + 1);
        v += noise.next() * exp_decay(t, 0.003f) * 0.4f;
        s.add(i, v, 0.1f);
    }
    return finish(s, 0.66f, 0.0008f, 0.01f);
}

// The burst: a dull, deflating pop with a falling sigh after it. Its thud has overtones and a
// papery rip, so that it still reads on a phone's small speaker.
Pcm pop_bad() {
    const int n = samples_for(0.45f);
    Stereo s(n);
    Phase a, b;
    Noise noise(13);
    LowPass lp, lp2, hp;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float thump = soft_clip(2.2f * sine(a.step(150 + 260 * std::exp(-t / 0.04f)))) * pluck(t, 0.003f, 0.07f) * 0.7f;
        const float sigh_t = std::max(0.f, t - 0.05f);
        const float sigh = soft_square(b.step(720 * std::exp(-sigh_t * 1.8f))) * (t < 0.05f ? 0 : pluck(sigh_t, 0.02f, 0.11f)) * 0.35f;
        const float raw = lp2(lp(noise.next(), 3200), 3200);
        const float rip = (raw - hp(raw, 500)) * exp_decay(t, 0.035f) * 2.2f;
        s.add(i, thump + sigh + rip);
    }
    return finish(s, 0.575f, 0.002f, 0.02f);
}

// The life bubble: a rising arpeggio of bells with a shimmer on top.
Pcm life_chime() {
    const int n = samples_for(0.75f);
    Stereo s(n);
    static constexpr float notes[] = {79, 83, 86, 91};  // G5 B5 D6 G6
    for (int k = 0; k < 4; ++k) {
        const int start = samples_for(0.07f * static_cast<float>(k));
        Phase a, b;
        const float hz = midi_hz(notes[k]), pan = -0.4f + 0.27f * static_cast<float>(k);
        for (int i = start; i < n; ++i) {
            const float t = static_cast<float>(i - start) / rate;
            const float env = pluck(t, 0.003f, 0.18f);
            s.add(i, (sine(a.step(hz)) + 0.35f * sine(b.step(hz * 3.01f)) * exp_decay(t, 0.05f)) * env * 0.5f, pan);
        }
    }
    Noise noise(17);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        s.add(i, noise.next() * 0.03f * std::sin(3.14159f * std::min(1.f, t / 0.6f)) * (1 + std::sin(t * 90)), 0.3f);
    }
    return finish(s, 0.43f, 0.002f, 0.03f);
}

// An explosion: a crackling noise blast whose brightness falls, over a sinking thump driven
// into overtones; the weight sits in the mids, so a phone speaker keeps it.
Pcm bomb() {
    const int n = samples_for(0.65f);
    Stereo s(n);
    Phase a;
    Noise nl(19), nr(23), crackle(29);
    LowPass ll, lr, ll2, lr2, hl, hr;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float cutoff = 1100 + 6000 * std::exp(-t / 0.09f);
        const float env = pluck(t, 0.003f, 0.17f);
        const float thump = soft_clip(2.5f * sine(a.step(70 + 150 * std::exp(-t / 0.08f)))) * pluck(t, 0.003f, 0.2f) * 0.55f;
        const float pops = crackle.next() > 0.985f ? crackle.next() * exp_decay(t, 0.25f) * 1.4f : 0;
        const float rl = ll2(ll(nl.next(), cutoff), cutoff), rr = lr2(lr(nr.next(), cutoff), cutoff);
        const float left = (rl - hl(rl, 350)) * env * 2.4f + pops;
        const float right = (rr - hr(rr, 350)) * env * 2.4f + pops;
        s.l[static_cast<std::size_t>(i)] = soft_clip(left + thump);
        s.r[static_cast<std::size_t>(i)] = soft_clip(right + thump);
    }
    return finish(s, 0.33f, 0.002f, 0.05f);
}

// A soft UI click: a short tock with a little body after it, so it is heard beside the pops.
Pcm click() {
    const int n = samples_for(0.12f);
    Stereo s(n);
    Phase a, b;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float v = sine(a.step(1250 - 300 * t / 0.12f)) * pluck(t, 0.001f, 0.03f) +
                        0.6f * sine(b.step(620)) * pluck(t, 0.002f, 0.04f);
        s.add(i, v);
    }
    return finish(s, 0.8f, 0.001f, 0.015f);
}

// The detonator arming: a charge-up sweep and a two-note alert, rising.
Pcm detonator() {
    const int n = samples_for(0.72f);
    Stereo s(n);
    Phase sweep;
    for (int i = 0; i < samples_for(0.3f); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float hz = 300 * std::exp2(t / 0.3f * 1.6f);
        s.add(i, soft_square(sweep.step(hz)) * (t / 0.3f) * 0.25f * (1 + 0.5f * sine(t * 30)));
    }
    static constexpr float notes[] = {76, 83, 76, 88};  // E5 B5 E5 E6
    for (int k = 0; k < 4; ++k) {
        const int start = samples_for(0.3f + 0.09f * static_cast<float>(k));
        const float hz = midi_hz(notes[k]);
        Phase a, b;
        for (int i = start; i < std::min(n, start + samples_for(0.3f)); ++i) {
            const float t = static_cast<float>(i - start) / rate;
            const float env = pluck(t, 0.004f, k == 3 ? 0.12f : 0.05f);
            s.add(i, (triangle(a.step(hz)) + 0.3f * soft_square(b.step(hz * 0.5f))) * env * 0.45f, k % 2 ? 0.3f : -0.3f);
        }
    }
    return finish(s, 0.5f, 0.002f, 0.03f);
}

}  // namespace

Pcm effect(Sound s) {
    switch (s) {
        case Sound::snd_pop: return pop();
        case Sound::snd_armour_hit: return armour_hit();
        case Sound::snd_bubble_pop_bad: return pop_bad();
        case Sound::snd_bubble: return life_chime();
        case Sound::snd_bomb: return bomb();
        case Sound::snd_buttons_sounds: return click();
        case Sound::snd_detonator: return detonator();
        default: return {};
    }
}

}  // namespace plk::synth
