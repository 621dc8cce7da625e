#pragma once
// Small visual effects: the flying star, the drop shadow, and the value stepping they use.
#include "gameplay/game.hpp"

namespace plk {

// `value` moved toward `target` by `step`, never past it.
double Approach(double value, double target, double step);

// Draws the entity with a soft black drop shadow 10 units below it. Call from a draw handler in
// place of the default draw. The shadow keeps opacity 0.5 whatever the entity's tint and opacity.
void shadow(Canvas&, const Entity&);

// A star that flies out from where it is made, slows down, fades and removes itself.
class Star : public GameEntity {
public:
    int fade = 0;  // 1 once timer 0 has fired

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
};

}  // namespace plk
