/*
 * Maps a tween's time fraction to eased progress, pinned to exactly 0 and 1 at the ends.
 */
#include "runtime/animation.hpp"

namespace plk {

double ease(Curve curve, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Curve::linear: return t;
        case Curve::pop: {
            constexpr double c1 = 1.70158, c3 = c1 + 1;
            const double u = t - 1;
            // At t = 0.5, u is -0.5 and the result about 1.088, already past the end.
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Curve::slide:
            if (t < 0.5) return 4 * t * t * t;
            {
                const double u = -2 * t + 2;
                return 1 - u * u * u / 2;
            }
    }
    return t;
}

}  // namespace plk
