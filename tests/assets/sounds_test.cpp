// Every sound exists, lasts as long as its use needs, never clips and starts and ends softly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/sound/level.hpp"
#include "assets/sound/music.hpp"
#include "assets/sound/synth.hpp"

namespace plk {
namespace {

struct Expect {
    Sound sound;
    double min_seconds, max_seconds;
};
const Expect table[] = {
    {Sound::snd_pop, 0.05, 0.3},           {Sound::snd_armour_hit, 0.1, 0.5},
    {Sound::snd_bubble_pop_bad, 0.2, 0.7}, {Sound::snd_bubble, 0.3, 1.2},
    {Sound::snd_bomb, 0.4, 1.0},           {Sound::snd_buttons_sounds, 0.03, 0.2},
    {Sound::snd_detonator, 0.5, 1.0},      {Sound::runner_2, 28, 32},
};

int peak(const synth::Pcm& p) {
    int top = 0;
    for (std::int16_t v : p.samples) top = std::max(top, std::abs(static_cast<int>(v)));
    return top;
}

TEST(Sounds, DurationAndLevel) {
    for (const Expect& e : table) {
        const synth::Pcm p = synth::synthesize(e.sound);
        SCOPED_TRACE(std::string(name_of(e.sound)));
        ASSERT_EQ(p.samples.size() % 2, 0u);
        const double seconds = static_cast<double>(p.frames()) / synth::sample_rate;
        EXPECT_GE(seconds, e.min_seconds);
        EXPECT_LE(seconds, e.max_seconds);
        EXPECT_LT(peak(p), 0.9 * 32767);     // no clipping
        // and audible: the music is a background, kept well under the effects
        EXPECT_GT(peak(p), (e.sound == Sound::runner_2 ? 0.2 : 0.3) * 32767);
    }
}

TEST(Sounds, EffectsStartAndEndAtSilence) {
    for (const Expect& e : table) {
        if (e.sound == Sound::runner_2) continue;
        const synth::Pcm p = synth::synthesize(e.sound);
        SCOPED_TRACE(std::string(name_of(e.sound)));
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_LT(std::abs(p.samples[static_cast<std::size_t>(ch)]), 200);
            EXPECT_LT(std::abs(p.samples[p.samples.size() - 2 + static_cast<std::size_t>(ch)]), 200);
        }
    }
}

TEST(Sounds, EffectsAreDistinct) {
    std::vector<std::vector<std::int16_t>> seen;
    for (const Expect& e : table) {
        const synth::Pcm p = synth::synthesize(e.sound);
        for (const auto& other : seen) EXPECT_NE(other, p.samples) << name_of(e.sound);
        seen.push_back(p.samples);
    }
}

TEST(Music, LoopsWithoutAClick) {
    const synth::Pcm p = synth::synthesize(Sound::runner_2);
    // A whole number of bars: 16 bars of 4 beats at 128 beats a minute.
    EXPECT_EQ(p.frames(), 30 * synth::sample_rate);
    // Across the seam the wave moves no more than between any two neighbours inside the loop.
    int largest_step = 0;
    for (std::size_t i = 2; i < p.samples.size(); ++i)
        largest_step = std::max(largest_step, std::abs(p.samples[i] - p.samples[i - 2]));
    for (int ch = 0; ch < 2; ++ch) {
        const int last = p.samples[p.samples.size() - 2 + static_cast<std::size_t>(ch)];
        const int first = p.samples[static_cast<std::size_t>(ch)];
        EXPECT_LE(std::abs(last - first), largest_step / 2);
        EXPECT_LT(std::abs(last - first), 1500);
    }
}

// The game plays the tune from a stream in whatever pieces the audio device asks for; every
// piece size, every pass and every restart must give the very samples of the recording.
TEST(Music, StreamMatchesTheRecordingInAnyPiecesOnEveryPassAndAfterARestart) {
    const synth::Pcm recording = synth::synthesize(Sound::runner_2);
    synth::MusicStream stream(synth::music_level / synth::music_peak());
    std::vector<std::int16_t> played(recording.samples.size() * 2 + 2000);
    std::size_t at = 0;
    const int pieces[] = {1, 1023, 256, 4096, 7, 100000};
    for (int k = 0; at < played.size(); ++k) {
        const int frames = std::min<int>(pieces[k % 6], static_cast<int>((played.size() - at) / 2));
        stream.render(played.data() + at, frames);
        at += static_cast<std::size_t>(frames) * 2;
    }
    const auto first = played.begin(), second = first + static_cast<std::ptrdiff_t>(recording.samples.size());
    EXPECT_TRUE(std::equal(recording.samples.begin(), recording.samples.end(), first)) << "first pass";
    EXPECT_TRUE(std::equal(recording.samples.begin(), recording.samples.end(), second)) << "second pass";
    EXPECT_TRUE(std::equal(first, first + 2000, second + static_cast<std::ptrdiff_t>(recording.samples.size())));

    stream.restart();
    std::vector<std::int16_t> again(4000);
    stream.render(again.data(), 2000);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), recording.samples.begin()));
}

TEST(Music, MeasuringStopsWhenAsked) {
    const std::atomic<bool> stop{true};
    EXPECT_EQ(synth::music_peak(&stop), 0.f);
    EXPECT_GT(synth::music_peak(), 0.f);
}

// The effects are heard at one level, whether long or short, and the music under them.
TEST(Sounds, EffectsShareOneLoudnessAndTheMusicSitsUnderThem) {
    double quietest = 0, loudest = -200;
    for (const Expect& e : table) {
        if (e.sound == Sound::runner_2) continue;
        const double l = synth::measure(synth::synthesize(e.sound).samples).loudness;
        quietest = std::min(quietest, l), loudest = std::max(loudest, l);
    }
    EXPECT_LE(loudest - quietest, 3.0);
    EXPECT_LE(synth::measure(synth::synthesize(Sound::runner_2).samples).loudness, quietest - 6);
}

// A phone's small speaker passes little under 400 Hz: no sound may lean on those frequencies,
// the burst and the bomb least of all.
TEST(Sounds, EveryEffectKeepsItsEnergyAbove400Hz) {
    for (const Expect& e : table) {
        SCOPED_TRACE(std::string(name_of(e.sound)));
        EXPECT_LE(synth::measure(synth::synthesize(e.sound).samples).hp_drop_db, 6.0);
    }
}

TEST(Sounds, AreDeterministic) {
    EXPECT_EQ(synth::synthesize(Sound::snd_bomb).samples, synth::synthesize(Sound::snd_bomb).samples);
}

}  // namespace
}  // namespace plk
