#pragma once
// What showing the leaderboards does on the systems this game is built for, none of which has a
// leaderboard service of its own: the game's own high-score table stands in, reached as from the
// title's high-score button. The desktop, the web and the simulator all show it through this
// one routine, so that a run replays the same whichever of them played it; a backend that
// knows a score server may open its board page besides.
#include "game/game.hpp"

namespace plk {

// The high-score screen, showing the table only; nothing while a run has begun or a scene
// change is under way.
void show_own_leaderboards(Game&);

}  // namespace plk
