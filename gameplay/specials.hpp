#pragma once
// The field's surprises: the life bubble, the bomb, the black bomb that charges the detonator,
// and the detonator icon whose tap sweeps the field for points. All four take taps in their
// step phase and ignore whether a run is under way.
#include <array>

#include "game/game.hpp"

namespace plk {

// The life bubble's pop effect picks one of these.
inline constexpr std::array<Color, 5> life_colours{{
    {0, 255, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}, {0, 0, 255},
}};

class LifeBubble : public GameEntity {
public:
    void on_create() override;
    void on_step() override;
};

class Bomb : public GameEntity {
public:
    void on_create() override;
    void on_step() override;
    void on_draw(Canvas&) override;
};

// Pulses through a chain of four scale animations (user events 0 to 3), then explodes.
class BombDetonator : public GameEntity {
public:
    void on_create() override;
    void on_step() override;
    void on_user(int k) override;
};

class BombDetonatorIcon : public GameEntity {
public:
    int soundup = 0;
    int contador = 10;

    void on_create() override;
    void on_step() override;
};

// Clears every active bubble and bomb of the field for points and resets the charge.
void sweep_field(Game&);

}  // namespace plk
