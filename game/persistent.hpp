#pragma once
// The game-wide entity: flags shared by every screen; it outlives every scene change.
#include "game/game.hpp"
#include "runtime/audio.hpp"

namespace plk {

class Persistent : public GameEntity {
public:
    int start = 0;          // 1 while a run is under way
    int play = 0;           // 1 from the play press until the run is left
    int bubbles = 1;        // 1 while the title-bubble spawner runs
    int contador = 2;       // frames until the spawner's next pair
    int soundonoff = 1;     // 1 while sound is on
    int newscore = 0;       // 1 when the run that just ended set a new best
    SceneCode choose_action = SceneCode::none;  // the pending scene change
    PlayHandle music = no_play;

    void on_create() override;
    void on_end_step() override;
};

}  // namespace plk
