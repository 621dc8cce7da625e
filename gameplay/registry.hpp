#pragma once
#include "game/game.hpp"

namespace plk {

// The run: the director, the bubbles, the field's surprises, the countdown, the game over and the pause. Adds the factories of its kinds and its scenes' start actions; the launch calls it.
void register_gameplay_kinds(Game&);

}  // namespace plk
