#pragma once
// The end of a run on screen: the bomb's game-ending explosion, the sliding panel with its
// hand-over to name entry and the buttons, the title with the new-best badge, the score card.
#include "game/game.hpp"

namespace plk {

class ExplosionGO : public GameEntity {
public:
    void on_create() override;
    void on_end_step() override;
    void on_animation_end() override;
};

class GameOver : public GameEntity {
public:
    void on_create() override;
    void on_end_step() override;
    void on_user(int k) override;  // 0: the hand-over, run when the slide has finished
    void on_draw(Canvas&) override;
};

class GameOverTittle : public GameEntity {
public:
    void on_create() override;
    void on_draw(Canvas&) override;
};

class DrawScore : public GameEntity {
public:
    void on_draw(Canvas&) override;
};

}  // namespace plk
