#pragma once
// The HUD: score and health in the top strip, drawn every frame from the game-wide numbers.
#include "game/game.hpp"

namespace plk {

class ScoreHud : public GameEntity {
public:
    void on_draw(Canvas&) override;
};

}  // namespace plk
