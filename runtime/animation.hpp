#pragma once
// The value-animation service: one scale and one move animation per entity. The start value is
// written at once; each later begin phase writes start + (end - start) * curve(t / N); frame N
// writes the exact end value and finishes by running a user event of the entity.
#include <cstdint>
#include <optional>

namespace plk {

enum class Curve : std::uint8_t {
    linear,
    pop,    // ease-out-back: overshoots a little, then settles (growing, shrinking, pulsing)
    slide,  // ease-in-out-cubic: starts and stops softly (sliding on and off the screen)
};

double ease(Curve, double t);

struct Tween {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int frames = 1;
    int elapsed = 0;
    Curve curve = Curve::linear;
    int finish_event = -1;  // user event run on finish, -1 for none
    std::int64_t started_frame = 0;

    double x_at(int t) const { return x1 + (x2 - x1) * ease(curve, static_cast<double>(t) / frames); }
    double y_at(int t) const { return y1 + (y2 - y1) * ease(curve, static_cast<double>(t) / frames); }
};

}  // namespace plk
