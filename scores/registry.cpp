// PLACEHOLDER until the high-score entity lands.
#include "gameplay/game.hpp"

namespace plk {

void register_scores_kinds(Game&) {}

}  // namespace plk
