#include "presentation/star.hpp"

#include "game/effects.hpp"

namespace plk {

void Star::on_create() {
    Random& r = game().fx_random();
    const double s = r.real(0.2, 1);
    xscale = s;
    yscale = s;
    image_angle = r.real(0, 360);
    set_speed(4 + r.real(-1, 4));
    set_direction(r.real(0, 360));
    set_timer(0, r.whole(10, 20));
    fade = 0;
}

void Star::on_timer(int k) {
    if (k == 0) fade = 1;
}

void Star::on_step() {
    // Each component slows on its own, so the path bends toward the faster axis before stopping.
    set_hspeed(Approach(hspeed(), 0, 0.1));
    set_vspeed(Approach(vspeed(), 0, 0.1));
    if (fade == 1) image_alpha -= 0.1;
    if (image_alpha < 0.25) game().remove(*this);
}

}  // namespace plk
