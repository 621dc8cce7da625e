// The sound model over SDL_mixer on SDL's dummy device: gain of a sound for every sounding and
// later play, gain of one play, priorities when voices run out, stop, the music reaching the
// device's output, and no device at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "assets/sound/synth.hpp"

#include "runtime/sdl/sdl_audio.hpp"

namespace plk {
namespace {

struct AudioFixture : ::testing::Test {
    std::unique_ptr<SdlAudio> audio;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = std::make_unique<SdlAudio>(game_sounds());
        if (!audio->device_open()) GTEST_SKIP() << "SDL's dummy audio device is not available";
        audio->wait_until_ready();
    }
    void TearDown() override {
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(AudioFixture, SoundGainAppliesToSoundingAndLaterPlaysTimesThePlaysOwnGain) {
    const PlayHandle music = audio->play(Sound::runner_2, 0, true);
    ASSERT_TRUE(audio->sounding(music));
    EXPECT_EQ(audio->volume_of(music), 128);
    audio->set_sound_gain(Sound::runner_2, 0.3);
    EXPECT_EQ(audio->volume_of(music), 38);  // the sounding play changes at once
    audio->set_play_gain(music, 0.5);
    EXPECT_EQ(audio->volume_of(music), 19);  // 0.3 x 0.5
    const PlayHandle again = audio->play(Sound::runner_2, 0, true);
    EXPECT_EQ(audio->volume_of(again), 38);  // a later play takes the sound's gain
    const PlayHandle pop = audio->play(Sound::snd_pop, 1, true);
    EXPECT_EQ(audio->volume_of(pop), 128);   // other sounds keep theirs
    audio->stop_sound(Sound::runner_2);
    EXPECT_FALSE(audio->sounding(music));
    EXPECT_FALSE(audio->sounding(again));
    EXPECT_TRUE(audio->sounding(pop));
    audio->stop_all();
    EXPECT_FALSE(audio->sounding(pop));
}

TEST_F(AudioFixture, WhenVoicesRunOutTheLowerPriorityGivesWay) {
    std::vector<PlayHandle> low;
    for (int i = 0; i < SdlAudio::channels; ++i) low.push_back(audio->play(Sound::snd_bomb, 0, true));
    for (PlayHandle h : low) ASSERT_TRUE(audio->sounding(h));
    // A higher priority takes a voice from a lower one...
    const PlayHandle effect = audio->play(Sound::snd_pop, 1, true);
    EXPECT_TRUE(audio->sounding(effect));
    int stolen = 0;
    for (PlayHandle h : low) stolen += !audio->sounding(h);
    EXPECT_EQ(stolen, 1);
    // ...while a play no higher than every sounding one is dropped.
    const PlayHandle dropped = audio->play(Sound::snd_bubble, 0, false);
    EXPECT_FALSE(audio->sounding(dropped));
    for (int i = 0; i < SdlAudio::channels - 1; ++i) audio->play(Sound::snd_pop, 1, true);
    EXPECT_TRUE(audio->sounding(effect));
    const PlayHandle equal = audio->play(Sound::snd_pop, 1, false);
    EXPECT_FALSE(audio->sounding(equal));
    EXPECT_TRUE(audio->sounding(effect));
}

// What the device is handed, after every channel is mixed.
struct Output {
    std::vector<std::int16_t> samples;
    static void capture(void* self, const std::int16_t* p, int frames) {
        auto& s = static_cast<Output*>(self)->samples;
        s.insert(s.end(), p, p + frames * 2);
    }
    // Waits (up to a generous limit) until `count` more samples have been mixed; returns them.
    std::vector<std::int16_t> next(std::size_t count) {
        SDL_LockAudio();
        samples.clear();
        SDL_UnlockAudio();
        for (int i = 0; i < 500; ++i) {
            SDL_LockAudio();
            const bool enough = samples.size() >= count;
            std::vector<std::int16_t> got = enough ? samples : std::vector<std::int16_t>{};
            SDL_UnlockAudio();
            if (enough) return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }
};

bool silent(const std::vector<std::int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; });
}

// Whether `pattern`, at the bus's level, appears in `heard` (to within a step of rounding).
bool heard_at_bus_level(const std::vector<std::int16_t>& heard, std::vector<std::int16_t>::const_iterator from,
                        std::size_t count) {
    const auto near = [](std::int16_t out, std::int16_t in) {
        return std::abs(out - static_cast<double>(in) * mixing::headroom) <= 1.01;
    };
    return std::search(heard.begin(), heard.end(), from, from + static_cast<std::ptrdiff_t>(count), near) != heard.end();
}

TEST_F(AudioFixture, TheMusicIsMadeAsItPlaysAndReachesTheOutputUntilMutedOrStopped) {
    Output out;
    audio->set_output_tap(Output::capture, &out);
    const synth::Pcm recording = synth::synthesize(Sound::runner_2);
    const PlayHandle music = audio->play(Sound::runner_2, 0, true);
    ASSERT_TRUE(audio->sounding(music));
    // At full volume the output is the tune itself at the bus's level, from its first frame on.
    const std::vector<std::int16_t> heard = out.next(44100);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard_at_bus_level(heard, recording.samples.begin(), 4096)) << "the tune's opening was not heard";

    audio->set_platform_muted(true);
    out.next(4096);  // a buffer may have been mixed before the mute
    EXPECT_TRUE(silent(out.next(8192)));
    audio->set_platform_muted(false);
    EXPECT_FALSE(silent(out.next(8192)));

    audio->stop_sound(Sound::runner_2);
    out.next(4096);
    EXPECT_TRUE(silent(out.next(8192)));

    // The channel the tune played on is free again and plays what it is given, not the tune.
    const synth::Pcm pop = synth::synthesize(Sound::snd_pop);
    ASSERT_TRUE(audio->sounding(audio->play(Sound::snd_pop, 0, true)));
    const std::vector<std::int16_t> popped = out.next(44100);
    const auto middle = pop.samples.begin() + static_cast<std::ptrdiff_t>(pop.samples.size() / 2);
    EXPECT_TRUE(heard_at_bus_level(popped, middle, 512));
    audio->set_output_tap(nullptr, nullptr);
}

// Every channel at once, each a loud sound started in the same frame: SDL_mixer's own sum
// would clip at once; the bus and its limiter keep the output under full scale.
TEST_F(AudioFixture, ThirtyTwoLoudPlaysStartedTogetherNeverReachFullScale) {
    Output out;
    audio->set_output_tap(Output::capture, &out);
    for (int i = 0; i < SdlAudio::channels; ++i) audio->play(i % 2 ? Sound::snd_bomb : Sound::snd_pop, 1, true);
    const std::vector<std::int16_t> heard = out.next(44100);
    audio->set_output_tap(nullptr, nullptr);
    ASSERT_FALSE(heard.empty());
    int top = 0;
    for (std::int16_t v : heard) top = std::max(top, std::abs(static_cast<int>(v)));
    EXPECT_GT(top, 16000);                                     // loud, and
    EXPECT_LE(top, static_cast<int>(mixing::ceiling * 32767) + 1);  // never clipped
}

// The window's first picture comes before the sounds are made: until then nothing is made, a
// short play is dropped and a looping one waits, and it sounds once its sound is made.
TEST(AudioMadeLater, NothingIsMadeUntilAskedAndAWaitingLoopSoundsOnceItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudio audio(game_sounds(), false);
        if (!audio.device_open()) GTEST_SKIP() << "SDL's dummy audio device is not available";
        const PlayHandle music = audio.play(Sound::runner_2, 0, true);
        const PlayHandle pop = audio.play(Sound::snd_pop, 1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time a worker would have had
        audio.update();
        EXPECT_FALSE(audio.sounding(pop));
        EXPECT_TRUE(audio.sounding(music));
        EXPECT_EQ(audio.volume_of(music), -1) << "waiting, not on a channel";
        audio.start_making();
        audio.start_making();  // once is enough; again changes nothing
        audio.wait_until_ready();
        audio.update();
        EXPECT_EQ(audio.volume_of(music), 128);
        EXPECT_TRUE(audio.sounding(audio.play(Sound::snd_pop, 1, false)));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AudioWithoutDevice, EverythingIsSilentAndNothingFails) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudio audio(game_sounds());
    EXPECT_FALSE(audio.device_open());
    const PlayHandle h = audio.play(Sound::runner_2, 0, true);
    EXPECT_NE(h, no_play);
    audio.set_sound_gain(Sound::runner_2, 0.3);
    audio.set_play_gain(h, 0.5);
    audio.stop_sound(Sound::runner_2);
    audio.stop_all();
    audio.resume_all();
    audio.set_platform_muted(true);
    audio.update();
    EXPECT_FALSE(audio.sounding(h));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace plk
