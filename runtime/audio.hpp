#pragma once
// The sound model: a set of sounds by name, each with a gain that applies to every sounding and
// later play of it; plays with their own gain, pitch and a priority (when voices run out a
// lower priority gives way).
#include <cstdint>

#include "runtime/content.hpp"

namespace plk {

using PlayHandle = std::int64_t;
inline constexpr PlayHandle no_play = -1;

class Audio {
public:
    virtual ~Audio() = default;
    virtual PlayHandle play(Sound, int priority, bool loop) = 0;
    virtual void set_sound_gain(Sound, double gain) = 0;
    virtual void set_play_gain(PlayHandle, double gain) = 0;
    virtual void set_play_pitch(PlayHandle, double pitch) = 0;
    virtual void stop_sound(Sound) = 0;
    virtual void stop_all() = 0;
    virtual void resume_all() = 0;
    // Platform-level silence (window minimised, tab hidden), apart from the game's own rules.
    virtual void set_platform_muted(bool) {}
};

}  // namespace plk
