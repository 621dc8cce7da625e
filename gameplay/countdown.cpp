#include "gameplay/countdown.hpp"

#include <array>

#include "game/persistent.hpp"

namespace plk {
namespace {

// Timers 0 to 3 bring in one numeral each; timer 4 begins the final delay.
constexpr std::array<int, 5> countdown_timers{20, 50, 80, 110, 130};

constexpr double numeral_y = 374;
constexpr double enter_x = 557, centre_x = 241, leave_x = -128;

}  // namespace

void CounterController::on_create() {
    fadeout = 0;
    for (int k = 0; k < 5; ++k) set_timer(k, countdown_timers[static_cast<std::size_t>(k)]);
}

void CounterController::on_timer(int k) {
    if (k == 4) {
        fadeout = 1;
        return;
    }
    Entity& n = game().create(Kind::numbers, enter_x, numeral_y);
    n.image_index = k;
    n.animate_move(enter_x, numeral_y, centre_x, numeral_y, 7, Curve::slide, 0);
}

void CounterController::on_step() {
    if (fadeout == 1) image_alpha -= 0.1;
    // The opacity is the delay: from 1 it falls below 0.2 on the ninth step.
    if (image_alpha < 0.2 && fadeout == 1) {
        per().start = 1;
        game().remove(*this);
    }
}

void Numbers::on_create() {
    xscale = yscale = 1;
    image_speed = 0;
}

void Numbers::on_user(int k) {
    switch (k) {
        case 0: animate_scale(1, 1, 1.5, 1.5, 10, Curve::pop, 1); break;
        case 1: animate_scale(1.5, 1.5, 1, 1, 10, Curve::pop, 2); break;
        case 2: animate_move(centre_x, numeral_y, leave_x, numeral_y, 7, Curve::slide, 3); break;
        case 3: game().remove(*this); break;
        default: break;
    }
}

}  // namespace plk
