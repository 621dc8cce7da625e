/*
 * Places the field in the output, maps output pixels back into it and sizes the backdrop for the
 * bars. The box from fit_field feeds the other two steps, and bar_fill must be given the same
 * output size as that box.
 */
#include "runtime/platform/letterbox.hpp"

#include <algorithm>

#include "runtime/color.hpp"

namespace plk {

Letterbox fit_field(int output_width, int output_height) {
    return fit_field(output_width, output_height, Insets{});
}

Letterbox fit_field(int output_width, int output_height, const Insets& in) {
    // A zero-sized window counts as one pixel, which keeps density above zero for the division in
    // to_field.
    const double w = std::max(output_width, 1), h = std::max(output_height, 1);
    // Insets that leave nothing (or are negative) are ignored on that axis.
    const double left = std::max(in.left, 0.0), right = std::max(in.right, 0.0);
    const double top = std::max(in.top, 0.0), bottom = std::max(in.bottom, 0.0);
    const bool fit_x = left + right < w, fit_y = top + bottom < h;
    const double inner_w = fit_x ? w - left - right : w, inner_h = fit_y ? h - top - bottom : h;
    Letterbox box;
    // The tighter axis decides: 1080 x 1920 without insets gives min(2.25, 2.4) = 2.25, a field of
    // 1080 x 1800 and y = 60.
    box.density = std::min(inner_w / view_width, inner_h / view_height);
    box.width = view_width * box.density;
    box.height = view_height * box.density;
    box.x = (fit_x ? left : 0) + (inner_w - box.width) / 2;
    box.y = (fit_y ? top : 0) + (inner_h - box.height) / 2;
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
    // Bars that add up to no more than one pixel on an axis are left unfilled.
    f.needed = box.width < w - 1 || box.height < h - 1;
    if (!f.needed) return f;
    // A little larger than covering, so that the blur's soft edge stays off the screen.
    const double scale = std::max(w / view_width, h / view_height) * 1.06;
    // For 1920 x 1080 the scale is 4 * 1.06 = 4.24, so the width is 2035.2 and x is -57.6: the
    // overhang is split evenly.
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
