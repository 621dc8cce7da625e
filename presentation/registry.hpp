#pragma once
#include "game/game.hpp"

namespace plk {

// The HUD, the labels, the stars and the sound toggle. Adds the factories of its kinds and its scenes' start actions; the launch calls it.
void register_presentation_kinds(Game&);

}  // namespace plk
