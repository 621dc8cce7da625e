#pragma once
// The bookkeeping behind the browser's sound: which plays are sounding, their gains, and who
// gives way when the voices run out. The Web Audio side only starts, re-levels and stops what
// this table decides, so the rules can be tested without a browser.
#include <array>
#include <cstddef>
#include <vector>

#include "runtime/audio.hpp"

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
    // When the voices are all taken, the lowest priority gives way (the oldest among equals),
    // provided it is not above the new play's.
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
    SoundGains sound_gain_;
    PlayHandle next_ = 1;
};

}  // namespace plk
