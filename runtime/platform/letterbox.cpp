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

BarFill bar_fill(const Letterbox& box, int output_width, int output_height) {
    BarFill f;
    const double w = std::max(output_width, 1), h = std::max(output_height, 1);
    f.needed = box.width < w - 1 || box.height < h - 1;
    if (!f.needed) return f;
    // A little larger than covering, so that the blur's soft edge stays off the screen.
    const double scale = std::max(w / view_width, h / view_height) * 1.06;
    f.width = view_width * scale;
    f.height = view_height * scale;
    f.x = (w - f.width) / 2;
    f.y = (h - f.height) / 2;
    f.mid_width = 96, f.mid_height = 160;
    f.blur_width = 24, f.blur_height = 40;
    f.dim = 0.45;
    return f;
}

}  // namespace plk
