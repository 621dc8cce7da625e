#pragma once
// Every sound of the game is synthesised by our own code at load time.
#include "assets/content.hpp"
#include "runtime/sound_source.hpp"

namespace plk::synth {

Pcm synthesize(Sound sound);

}  // namespace plk::synth

namespace plk {

// The game's sounds as the sound backends see them.
const SoundSource& game_sounds();

}  // namespace plk
