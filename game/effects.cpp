/*
 * Moves a number toward a target in clamped steps, and draws an entity over its own shadow.
 */
#include "game/effects.hpp"

#include <algorithm>

#include "runtime/canvas.hpp"

namespace plk {

double Approach(double value, double target, double step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

void shadow(Canvas& c, const Entity& e) {
    // Without a sprite there is nothing to shadow, but the entity still draws itself.
    if (e.sprite_index != Sprite::none)
        c.draw_sprite(e.sprite_index, e.image_frame(), e.x, e.y + 10, e.xscale, e.yscale,
                      e.image_angle, black, 0.5);
    e.draw_self(c);
}

}  // namespace plk
