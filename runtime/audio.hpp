#pragma once
// The sound model: a set of sounds by name, each with a gain that applies to every sounding and
// later play of it; plays with their own gain and a priority (when voices run out a
// lower priority gives way).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/content.hpp"

namespace plk {

using PlayHandle = std::int64_t;
inline constexpr PlayHandle no_play = -1;

// The gain of each sound, 1 until set.
class SoundGains {
public:
    double of(Sound s) const { return at(s) < gains_.size() ? gains_[at(s)] : 1; }
    void set(Sound s, double gain) {
        if (at(s) >= gains_.size()) gains_.resize(at(s) + 1, 1);
        gains_[at(s)] = gain;
    }

private:
    static std::size_t at(Sound s) { return static_cast<std::size_t>(s); }
    std::vector<double> gains_;
};

class Audio {
public:
    virtual ~Audio() = default;
    virtual PlayHandle play(Sound, int priority, bool loop) = 0;
    virtual void set_sound_gain(Sound, double gain) = 0;
    virtual void set_play_gain(PlayHandle, double gain) = 0;
    virtual void stop_sound(Sound) = 0;
    virtual void stop_all() = 0;
    virtual void resume_all() = 0;
    // Platform-level silence (window minimised, tab hidden), apart from the game's own rules.
    virtual void set_platform_muted(bool) {}
};

}  // namespace plk
