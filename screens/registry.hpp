#pragma once
#include "game/game.hpp"

namespace plk {

// The scene flow, the fades, the splash, the title, the pages and the game-over buttons: adds
// the factories of their kinds and their scenes' start actions; the launch calls it.
void register_screens_kinds(Game&);

// Scene flow, fades, splash and the title screen with its effects.
void register_flow_kinds(Game&);
// The scenes' start actions of the scene flow.
void add_flow_start_actions(Game&);
// Game-over buttons, tutorial and credits.
void register_page_kinds(Game&);

}  // namespace plk
