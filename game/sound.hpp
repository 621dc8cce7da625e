#pragma once
// Every rule about sound: the flag, the music, the effect routine and its master gain.
// Each call plays or changes something only while the sound flag is on.
#include <cstdint>

#include "game/game.hpp"
#include "runtime/audio.hpp"

namespace plk {

double gain_scale(double g);
// Sets the effect master gain from a bubble's sfxgain.
void audio_sfx_gain(Game&, double g);
// Every bubble's sfxgain: each sets the master gain with it as it steps.
inline constexpr double bubble_sfxgain = 1;
// One non-looping play at `priority`, at the sound's own pitch, with the master gain.
PlayHandle audio_sfx_play(Game&, Sound, int priority);

// A plain play: once, priority 0, only while sound is on.
void play_sound(Game&, Sound);
// Gain of the music, only while sound is on (lower: 0.3, restore: 1).
void music_gain(Game&, double gain);
// Starts the music (looping, priority 0) / stops it.
void music_start(Game&);
void music_stop(Game&);

// The device's buzz for the moments a player should feel; like a sound, only while sound is on.
enum class Feel : std::uint8_t { burst, bomb_ending };
inline constexpr int feel_milliseconds[] = {30, 400};  // by Feel
void feel(Game&, Feel);

// Run by the game-wide entity every end step.
void enforce_sound(Game&);

}  // namespace plk
