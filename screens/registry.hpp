#pragma once
#include "gameplay/game.hpp"

namespace plk {

// Scene flow, fades, splash and the title screen with its effects.
void register_flow_kinds(Game&);
// Game-over buttons, pause, tutorial and credits.
void register_page_kinds(Game&);

}  // namespace plk
