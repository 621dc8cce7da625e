#pragma once
// Small helpers that several screens' kinds use: the value stepping and the drop shadow.
#include "game/game.hpp"

namespace plk {

// `value` moved toward `target` by `step`, never past it.
double Approach(double value, double target, double step);

// Draws the entity with a soft black drop shadow 10 units below it. Call from a draw handler in
// place of the default draw. The shadow keeps opacity 0.5 whatever the entity's tint and opacity.
void shadow(Canvas&, const Entity&);

}  // namespace plk
