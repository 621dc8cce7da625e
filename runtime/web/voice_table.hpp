#pragma once
// The bookkeeping behind the browser's sound: which plays are sounding, their gains, and who
// gives way when the voices run out (the one voice rule all backends share). The Web Audio side
// only starts, re-levels and stops what this table decides, so it can be tested without a
// browser.
#include <array>
#include <cstddef>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/platform/voice_rule.hpp"

namespace plk {

struct Voice {
    PlayHandle handle = no_play;
    Sound sound{};
    int priority = 0;
    bool loop = false;
    double play_gain = 1;
};

class VoiceTable {
public:
    explicit VoiceTable(std::size_t limit) : limit_(limit) {}

    struct Start {
        PlayHandle handle = no_play;   // no_play: every voice holds a higher priority
        PlayHandle evicted = no_play;  // the play that gave way, to be stopped
    };
    // When the voices are all taken, the voice rule says which play gives way, if any.
    Start start(Sound, int priority, bool loop);
    // The play ended by itself or was stopped; unknown handles are ignored.
    void finished(PlayHandle);

    void set_sound_gain(Sound, double gain);
    void set_play_gain(PlayHandle, double gain);
    double sound_gain(Sound s) const { return sound_gain_.of(s); }
    // What the play sounds at: its sound's gain times its own.
    double gain_of(const Voice&) const;

    const Voice* find(PlayHandle) const;
    std::vector<PlayHandle> plays_of(Sound) const;
    const std::vector<Voice>& voices() const { return voices_; }

private:
    Voice* find_mutable(PlayHandle);

    std::size_t limit_;
    std::vector<Voice> voices_;  // oldest first
    std::vector<VoiceUse> use_;  // the voices as the rule sees them, kept to reuse its storage
    SoundGains sound_gain_;
    PlayHandle next_ = 1;
};

}  // namespace plk
