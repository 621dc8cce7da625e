#pragma once
#include "game/game.hpp"

namespace plk {

// Scene flow, fades, splash and the title screen with its effects.
void register_flow_kinds(Game&);
// The scenes' start actions of the scene flow.
void add_flow_start_actions(Game&);
// Game-over buttons, tutorial and credits.
void register_page_kinds(Game&);

}  // namespace plk
