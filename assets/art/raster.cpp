/*
 * Supplies the out-of-line half of the painter: colour and polygon helpers, the Raster's storage
 * and export, and the everyday shapes. A shape function turns its arguments into a bounding box
 * plus a distance lambda and hands both to Raster::fill, which blends covered pixels into px_.
 * Pixels stay premultiplied from clear and blend until to_image divides the alpha back out, so
 * code touching px_ must keep that form. Only the rows from band0_ up to band_end_ are stored.
 */
#include "assets/art/raster.hpp"

namespace plk::art {

// Hue may be any finite angle: -60 wraps to 300, sector 5, where x equals c and the result is
// magenta.
Rgba hsv(float h, float s, float v, float a) {
    h = std::fmod(h, 360.f);
    if (h < 0) h += 360;
    const float c = v * s, x = c * (1 - std::abs(std::fmod(h / 60, 2.f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h / 60)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        // Also catches sector 6, reached when a tiny negative hue rounds to exactly 360 after the
        // wrap; x is 0 there, so it gives red like sector 0.
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, a};
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign starts
// positive and flips at each edge crossed by a horizontal ray from the point, so an odd count
// means inside. Needs at least one vertex, as v[0] is read at once.
float sd_polygon(float x, float y, const std::vector<Vec>& v) {
    float d = (x - v[0].x) * (x - v[0].x) + (y - v[0].y) * (y - v[0].y);
    float s = 1;
    // j trails i and starts at the last vertex, so the first edge handled is the one that closes
    // the outline.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = x - v[i].x, wy = y - v[i].y;
        const float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

std::vector<Vec> star_points(float cx, float cy, float ro, float ri, int n, float rot) {
    std::vector<Vec> p;
    // Outer and inner points alternate half a step apart: n = 5 gives ten points 36 degrees apart,
    // with the even ones on ro.
    for (int i = 0; i < n * 2; ++i) {
        const float a = (rot + 180.f * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180;
        const float r = i % 2 ? ri : ro;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

std::vector<Vec> regular_points(float cx, float cy, float r, int sides, float rot) {
    std::vector<Vec> p;
    for (int i = 0; i < sides; ++i) {
        const float a = (rot + 360.f * static_cast<float>(i) / static_cast<float>(sides)) * 3.14159265f / 180;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

Box polygon_bounds(const std::vector<Vec>& pts, float pad) {
    // Starts inside out so the first point sets all four sides; an empty list leaves the box
    // inverted.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec& p : pts) {
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

// A negative row count asks the main constructor for every row.
Raster::Raster(double wu, double hu, double density) : Raster(wu, hu, density, 0, -1) {}

// The 1e-9 keeps a product such as 960.0000000001 from rounding up to 961 pixels. Zero rows gives
// an empty buffer but still works out the full width and height, which FrameBands relies on. px_
// is sized from the members before it, so their declaration order matters.
Raster::Raster(double wu, double hu, double density, int first_row, int rows)
    : w_(std::max(1, static_cast<int>(std::ceil(wu * density - 1e-9)))),
      h_(std::max(1, static_cast<int>(std::ceil(hu * density - 1e-9)))),
      band0_(std::clamp(first_row, 0, h_)),
      band_end_(rows < 0 ? h_ : std::clamp(first_row + rows, band0_, h_)),
      density_(static_cast<float>(density)),
      px_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(band_end_ - band0_) * 4, 0.f) {}

void Raster::clear(Rgba c) {
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a, px_[i + 1] = c.g * c.a, px_[i + 2] = c.b * c.a, px_[i + 3] = c.a;
    }
}

void Raster::blend_mask(const std::vector<float>& mask, int mw, int mh, int dx, int dy, Rgba colour) {
    // The lambda is not an Rgba, so this picks the template overload instead of calling itself.
    blend_mask(mask, mw, mh, dx, dy, [colour](float, float) { return colour; });
}

Image Raster::to_image() const {
    Image img;
    // The image is only as tall as the held band; FrameBands appends such parts from top to
    // bottom.
    img.width = w_, img.height = band_end_ - band0_;
    img.rgba.resize(px_.size());
    for (std::size_t i = 0; i < px_.size(); i += 4) {
        const float a = px_[i + 3];
        if (a == 1) {  // most pixels of a big image: nothing to divide
            for (int c = 0; c < 3; ++c)
                img.rgba[i + c] = static_cast<std::uint8_t>(std::min(255.f, px_[i + c] * 255.f + 0.5f));
            img.rgba[i + 3] = 255;
            continue;
        }
        // Alpha this low would round to byte 0 anyway (255 / 512 + 0.5 is below 1), and skipping
        // it avoids dividing by almost nothing.
        if (a <= 1.f / 512) {
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = img.rgba[i + 3] = 0;
            continue;
        }
        // Undoes the premultiplication and scales to bytes in one factor: 0.25 stored at alpha 0.5
        // becomes 0.25 * 510 + 0.5 = 128.
        const float inv = 255.f / a;
        for (int c = 0; c < 3; ++c)
            img.rgba[i + c] = static_cast<std::uint8_t>(std::min(255.f, px_[i + c] * inv + 0.5f));
        img.rgba[i + 3] = static_cast<std::uint8_t>(std::min(255.f, a * 255.f + 0.5f));
    }
    return img;
}

void circle(Raster& r, float cx, float cy, float rad, Rgba c) {
    r.fill({cx - rad, cy - rad, cx + rad, cy + rad},
           [=](float x, float y) { return sd_circle(x, y, cx, cy, rad); }, c);
}

void ring(Raster& r, float cx, float cy, float rad, float hw, Rgba c) {
    // The band reaches hw to both sides of rad, so the box must use the outer radius.
    const float o = rad + hw;
    r.fill({cx - o, cy - o, cx + o, cy + o},
           [=](float x, float y) { return std::abs(sd_circle(x, y, cx, cy, rad)) - hw; }, c);
}

void ellipse(Raster& r, float cx, float cy, float rx, float ry, Rgba c) {
    r.fill({cx - rx, cy - ry, cx + rx, cy + ry},
           [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); }, c);
}

void round_rect(Raster& r, float x0, float y0, float x1, float y1, float rad, Rgba c) {
    r.fill({x0, y0, x1, y1}, [=](float x, float y) { return sd_round_rect(x, y, x0, y0, x1, y1, rad); }, c);
}

void gradient_round_rect(Raster& r, float x0, float y0, float x1, float y1, float rad, Rgba top, Rgba bottom) {
    // Edge pixels can have centres just outside the box, hence the clamp on the gradient position.
    r.fill({x0, y0, x1, y1}, [=](float x, float y) { return sd_round_rect(x, y, x0, y0, x1, y1, rad); },
           [=](float, float y) { return mix(top, bottom, clamp01((y - y0) / (y1 - y0))); });
}

void segment(Raster& r, Vec a, Vec b, float rad, Rgba c) {
    r.fill({std::min(a.x, b.x) - rad, std::min(a.y, b.y) - rad, std::max(a.x, b.x) + rad, std::max(a.y, b.y) + rad},
           [=](float x, float y) { return sd_segment(x, y, a, b, rad); }, c);
}

void polygon(Raster& r, const std::vector<Vec>& pts, Rgba c) {
    // Capturing pts by reference is enough, since fill is done with the lambda before it returns.
    r.fill(polygon_bounds(pts), [&](float x, float y) { return sd_polygon(x, y, pts); }, c);
}

void glow(Raster& r, float cx, float cy, float rad, Rgba c, float falloff) {
    // Any other falloff from a table: a power per pixel is slow where a glow covers a screen.
    constexpr int steps = 1024;
    std::vector<float> power;
    // These two exponents leave the table empty, so the paint lambda below must test for the same
    // values before it indexes power.
    if (falloff != 2 && falloff != 1.5f) {
        power.resize(steps + 2);
        for (int i = 0; i <= steps; ++i) power[static_cast<std::size_t>(i)] = std::pow(static_cast<float>(i) / steps, falloff);
        // At the centre t is 1 and i is 1024, so the interpolation reads entry 1025; this extra
        // entry keeps that read in range.
        power[steps + 1] = 1;
    }
    r.fill({cx - rad, cy - rad, cx + rad, cy + rad},
           [=](float x, float y) { return sd_circle(x, y, cx, cy, rad); },
           [&](float x, float y) {
               const float t = clamp01(1 - len(x - cx, y - cy) / rad);
               float k;
               if (falloff == 2) {
                   k = t * t;
               } else if (falloff == 1.5f) {
                   k = t * std::sqrt(t);
               } else {
                   const float at = t * steps;
                   const int i = static_cast<int>(at);
                   const float f = at - static_cast<float>(i);
                   k = power[static_cast<std::size_t>(i)] + (power[static_cast<std::size_t>(i) + 1] - power[static_cast<std::size_t>(i)]) * f;
               }
               return with_alpha(c, c.a * k);
           });
}

}  // namespace plk::art
