// PLACEHOLDER until the sound rules land.
#include "presentation/sound.hpp"

namespace plk {

double gain_scale(double g) { return g * g * g; }
void audio_sfx_gain(Game&, double) {}
PlayHandle audio_sfx_play(Game&, Sound, int, std::optional<double>) { return no_play; }
void play_sound(Game&, Sound) {}
void music_gain(Game&, double) {}
void music_start(Game&) {}
void music_stop(Game&) {}
void enforce_sound(Game&) {}

}  // namespace plk
