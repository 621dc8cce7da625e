// PLACEHOLDER until the HUD and labels land.
#include "gameplay/game.hpp"

namespace plk {

void register_presentation_kinds(Game&) {}

}  // namespace plk
