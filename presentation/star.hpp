#pragma once
// A star that flies out from where it is made, slows down, fades and removes itself.
#include "game/game.hpp"

namespace plk {

class Star : public GameEntity {
public:
    int fade = 0;  // 1 once timer 0 has fired

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
};

}  // namespace plk
