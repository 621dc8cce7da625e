#pragma once
// The play button: turns the title screen into a run in place, without a scene change.
#include "game/game.hpp"

namespace plk {

class PlayButton : public GameEntity {
public:
    int touch = 0;  // 1 once pressed; later presses are ignored

    void on_create() override;
    void on_press() override;
    void on_end_step() override;
    // Starts the background's slide-out.
    void on_remove() override;
};

}  // namespace plk
