// The sound model's bookkeeping: gains of a sound against gains of a play, and who gives way
// when the voices run out.
#include "assets/content.hpp"
#include "runtime/web/voice_table.hpp"

#include <gtest/gtest.h>

namespace plk {
namespace {

TEST(VoiceTable, SoundGainAppliesToSoundingAndLaterPlaysAndMultipliesThePlayGain) {
    VoiceTable t(8);
    const PlayHandle a = t.start(Sound::snd_bomb, 0, false).handle;
    t.set_play_gain(a, 0.5);
    t.set_sound_gain(Sound::snd_bomb, 0.3);
    const PlayHandle b = t.start(Sound::snd_bomb, 0, false).handle;
    const PlayHandle other = t.start(Sound::snd_pop, 1, false).handle;
    EXPECT_DOUBLE_EQ(t.gain_of(*t.find(a)), 0.15);
    EXPECT_DOUBLE_EQ(t.gain_of(*t.find(b)), 0.3);
    EXPECT_DOUBLE_EQ(t.gain_of(*t.find(other)), 1);
    // The sound's gain outlives its plays.
    t.finished(a);
    t.finished(b);
    EXPECT_DOUBLE_EQ(t.gain_of(*t.find(t.start(Sound::snd_bomb, 0, false).handle)), 0.3);
}

// Who gives way is the shared voice rule's to say (tested with it); the table stops the play
// it names, and leaves everything as it was when the new play is the one dropped.
TEST(VoiceTable, WhenVoicesRunOutThePlayTheRuleNamesIsStoppedAndForgotten) {
    VoiceTable t(3);
    const PlayHandle music = t.start(Sound::runner_2, 0, true).handle;
    const PlayHandle pop = t.start(Sound::snd_pop, 1, false).handle;
    const PlayHandle bomb = t.start(Sound::snd_bomb, 0, false).handle;

    const auto started = t.start(Sound::snd_pop, 1, false);
    EXPECT_EQ(started.evicted, music);  // the first of the lowest, in the order they started
    ASSERT_NE(started.handle, no_play);
    EXPECT_EQ(t.find(music), nullptr);

    const auto dropped = t.start(Sound::snd_buttons_sounds, 0, false);
    EXPECT_EQ(dropped.handle, no_play);
    EXPECT_EQ(dropped.evicted, no_play);
    std::vector<PlayHandle> sounding;
    for (const Voice& v : t.voices()) sounding.push_back(v.handle);
    EXPECT_EQ(sounding, (std::vector<PlayHandle>{pop, bomb, started.handle}));
}

TEST(VoiceTable, PlaysOfASoundAndFinishedPlays) {
    VoiceTable t(8);
    const PlayHandle a = t.start(Sound::snd_pop, 1, false).handle;
    t.start(Sound::snd_bomb, 0, false);
    const PlayHandle c = t.start(Sound::snd_pop, 1, false).handle;
    EXPECT_EQ(t.plays_of(Sound::snd_pop), (std::vector<PlayHandle>{a, c}));
    t.finished(a);
    t.finished(a);      // twice, or a handle never given, changes nothing
    t.finished(12345);
    EXPECT_EQ(t.plays_of(Sound::snd_pop), (std::vector<PlayHandle>{c}));
    // Calls on a finished play are ignored rather than applied to another.
    t.set_play_gain(a, 0);
    EXPECT_DOUBLE_EQ(t.gain_of(*t.find(c)), 1);
}

TEST(VoiceTable, GainsStayInARangeTheAudioCanTake) {
    VoiceTable t(2);
    t.set_sound_gain(Sound::snd_pop, -1);
    EXPECT_DOUBLE_EQ(t.sound_gain(Sound::snd_pop), 0);
}

TEST(VoiceTable, NoVoicesMeansNoPlays) {
    VoiceTable t(0);
    EXPECT_EQ(t.start(Sound::snd_pop, 5, false).handle, no_play);
}

}  // namespace
}  // namespace plk
