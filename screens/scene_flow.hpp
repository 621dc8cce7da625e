#pragma once
// Scene changes after the boot: a requester writes a scene code and makes a cover (`fade_in`);
// the cover, once complete, makes `fade_out`, which performs the change named by the code
// pending at that moment and uncovers the new scene.
#include "game/game.hpp"

namespace plk {

// choose_action := code, then a fade_in at (0, 0) covering by `fadeamount` per end step.
void request_scene(Game&, SceneCode code, double fadeamount = 0.1);

}  // namespace plk
