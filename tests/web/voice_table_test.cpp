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

TEST(VoiceTable, WhenVoicesRunOutTheLowestPriorityGivesWayOldestFirst) {
    VoiceTable t(3);
    const PlayHandle music = t.start(Sound::runner_2, 2, true).handle;
    const PlayHandle old_pop = t.start(Sound::snd_pop, 1, false).handle;
    const PlayHandle new_pop = t.start(Sound::snd_pop, 1, false).handle;

    const auto s = t.start(Sound::snd_bubble, 1, false);
    EXPECT_EQ(s.evicted, old_pop);
    EXPECT_NE(s.handle, no_play);

    // Nothing at or below priority 0 is sounding: a priority-0 play is refused.
    const auto refused = t.start(Sound::snd_buttons_sounds, 0, false);
    EXPECT_EQ(refused.handle, no_play);
    EXPECT_EQ(refused.evicted, no_play);

    EXPECT_NE(t.find(music), nullptr);
    EXPECT_NE(t.find(new_pop), nullptr);
    EXPECT_EQ(t.find(old_pop), nullptr);
    EXPECT_EQ(t.voices().size(), 3u);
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
