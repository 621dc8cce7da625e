#pragma once
#include "game/game.hpp"

namespace plk {

// The settings file, the high-score table and its screen. Adds the factories of its kinds and its scenes' start actions; the launch calls it.
void register_scores_kinds(Game&);

}  // namespace plk
