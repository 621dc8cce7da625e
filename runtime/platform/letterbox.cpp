#include "runtime/platform/letterbox.hpp"

#include <algorithm>

#include "runtime/color.hpp"

namespace plk {

Letterbox fit_field(int output_width, int output_height) {
    Letterbox box;
    const double w = std::max(output_width, 1), h = std::max(output_height, 1);
    box.density = std::min(w / view_width, h / view_height);
    box.width = view_width * box.density;
    box.height = view_height * box.density;
    box.x = (w - box.width) / 2;
    box.y = (h - box.height) / 2;
    return box;
}

FieldPoint to_field(const Letterbox& box, double px, double py) {
    FieldPoint p;
    p.x = (px - box.x) / box.density;
    p.y = (py - box.y) / box.density;
    p.inside = p.x >= 0 && p.x < view_width && p.y >= 0 && p.y < view_height;
    return p;
}

}  // namespace plk
