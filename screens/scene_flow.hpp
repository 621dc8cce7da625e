#pragma once
// Scene changes after the boot: a requester writes a scene code and makes a cover (`fade_in`);
// the cover, once complete, makes `fade_out`, which performs the change named by the code
// pending at that moment and uncovers the new scene.
#include "game/game.hpp"

namespace plk {

namespace scene_code {
inline constexpr int none = 0;      // the fade-out only uncovers the current scene
inline constexpr int restart = 1;   // the current scene starts anew
inline constexpr int tutorial = 2;  // tutorial_room
inline constexpr int info = 3;      // info_room
inline constexpr int hiscore = 4;   // hiscore_room
inline constexpr int title = 5;     // room4
inline constexpr int play = 6;      // room5
}  // namespace scene_code

// choose_action := code, then a fade_in at (0, 0) covering by `fadeamount` per end step.
void request_scene(Game&, int code, double fadeamount = 0.1);

}  // namespace plk
