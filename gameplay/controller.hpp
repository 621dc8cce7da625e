#pragma once
// The director of a run: score and health at its start, the game-over test, the detonator icon.
#include <array>

#include "game/bubble_kinds.hpp"
#include "game/game.hpp"

namespace plk {

class Controller : public GameEntity {
public:
    int bombcounter = 0;

    void on_create() override;
    void on_end_step() override;
    // The pause keys, and a lost window: a run must not go on unattended while the window is
    // away. Here rather than on the pause button, which Enter takes away for the rest of a run.
    void on_key(Key) override;
    void on_window_lost() override;
};

// The active director, or null when no run is under way.
inline Controller* active_controller(const Game& g) { return static_cast<Controller*>(g.first(Kind::controller)); }

// The kinds that stop when a run ends, whichever way it ends: the growing bubbles whose rows
// say so, and these.
inline constexpr Kind field_specials[] = {Kind::life_bubble, Kind::bomb, Kind::pop_burst, Kind::bomb_detonator};

inline constexpr auto field_kinds = bubble_kinds_then<&BubbleFacts::on_field, field_specials>();
void freeze_field(Game&);
// A run's score that beats the best becomes the best and sets the new-best mark.
void keep_best(Game&);

}  // namespace plk
