#pragma once
// Which play gives way when the voices run out, the same on every backend: lower priority goes
// first. A new play takes a free voice; when every voice sounds, it stops the first voice of
// the lowest priority, provided that is lower than its own. Against equal priority the new play
// is the one dropped: every play the game starts directly (the looping music too) shares one
// priority, so stopping the oldest of equals would cut the music, or any play part-way, for one
// more sound of a burst, where a dropped play is simply never heard.
#include <span>

namespace plk {

struct VoiceUse {
    bool sounding = false;
    int priority = 0;
};

// The voice, in `voices`' own order (oldest first where that is known), that a new play at
// `priority` takes: a free one, or one sounding that it stops. -1: the new play is dropped.
int choose_voice(std::span<const VoiceUse> voices, int priority);

}  // namespace plk
