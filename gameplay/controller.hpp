#pragma once
// The director of a run: score and health at its start, the game-over test, the detonator icon.
#include <array>

#include "game/game.hpp"

namespace plk {

class Controller : public GameEntity {
public:
    int bombcounter = 0;

    void on_create() override;
    void on_end_step() override;
};

// The kinds that stop when a run ends, whichever way it ends.
inline constexpr std::array<Kind, 9> field_kinds{
    Kind::bubble,  Kind::bomb,          Kind::green_bubble,  Kind::life_bubble,   Kind::blue_bubble,
    Kind::orange_bubble, Kind::yellow_bubble, Kind::pop_burst, Kind::bomb_detonator,
};
void freeze_field(Game&);
// A run's score that beats the best becomes the best and sets the new-best mark.
void keep_best(Game&);

}  // namespace plk
