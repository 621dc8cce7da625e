#pragma once
// The sound model over Web Audio. Every effect is synthesised once at start-up into an
// AudioBuffer; a play is a buffer source through its own gain node. The music is made as it
// plays (MusicFeed): pieces queued back to back on the audio clock, a fraction of a second
// ahead. Browsers start audio
// suspended until the player touches or clicks the page (web/plinkora.js unlocks it then);
// a one-shot that cannot be heard at the moment it is played is dropped rather than heard
// late, while a looping play starts and is heard once the audio runs.
#include <memory>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/sound_source.hpp"
#include "runtime/web/music_feed.hpp"
#include "runtime/web/voice_table.hpp"

namespace plk {

class WebAudio : public Audio {
public:
    // Phones mix many voices well; beyond this the lowest priority gives way.
    static constexpr std::size_t voice_limit = 32;

    // Plays the sounds of `sounds`, each made once into the page's buffers: ahead of need by
    // make_next() (the page's first frames cannot wait for them all), or at once when one is
    // played before it was made.
    explicit WebAudio(const SoundSource& sounds);
    // Makes the next sound of the making order that is not made yet; false when all are.
    bool make_next();
    // Measures a slice of the music beyond update()'s, sooner ready to play; false once its
    // level is known.
    bool measure_music();

    PlayHandle play(Sound, int priority, bool loop) override;
    void set_sound_gain(Sound, double gain) override;
    void set_play_gain(PlayHandle, double gain) override;
    void stop_sound(Sound) override;
    void stop_all() override;
    // The game itself pauses no play, so there is nothing here to resume; silence of the
    // platform's own is set_platform_muted's.
    void resume_all() override {}
    void set_platform_muted(bool) override;

    // Once per frame: forgets the plays that ended by themselves, measures the music a slice
    // until its level is known, and keeps the music queued ahead of the audio clock.
    void update();
    int sounding() const { return static_cast<int>(table_.voices().size()); }

private:
    void stop(PlayHandle);
    void feed_music();
    bool make(Sound);  // false when it was made already or is made as it plays

    VoiceTable table_{voice_limit};
    const SoundSource& sounds_;
    std::vector<bool> made_;  // by sound: its buffer is in the page
    // The first sound made as it plays (the music), and the one play it serves.
    std::unique_ptr<MusicFeed> music_;
    PlayHandle music_play_ = no_play;
};

}  // namespace plk
