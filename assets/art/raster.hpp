#pragma once
// The small vector painter every art recipe draws with. Shapes are signed-distance functions in
// local units (field units under the current transform); their edges are anti-aliased from
// the distance, so one recipe looks the same at every pixel density.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/art/art.hpp"

namespace plk::art {

// Straight-alpha colour, channels 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba rgb(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, a};
}
inline Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Rgba lighten(Rgba c, float t) { return mix(c, {1, 1, 1, c.a}, t); }
inline Rgba darken(Rgba c, float t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba hsv(float hue_degrees, float s, float v, float a = 1);

inline float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
inline float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Faster than std::hypot, which guards against overflow that field-sized values never reach.
inline float len(float x, float y) { return std::sqrt(x * x + y * y); }

struct Vec {
    float x = 0, y = 0;
};

// Distances, negative inside.
inline float sd_circle(float x, float y, float cx, float cy, float r) {
    return len(x - cx, y - cy) - r;
}
inline float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    // A close approximation, exact on the axes, that keeps edges crisp for mild eccentricities.
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    const float k = len(dx, dy);
    if (k < 1e-6f) return -std::min(rx, ry);
    const float gx = dx / rx, gy = dy / ry;
    return (k - 1) * k / len(gx, gy);
}
inline float sd_round_rect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::abs(x - cx) - ((x1 - x0) / 2 - r), qy = std::abs(y - cy) - ((y1 - y0) / 2 - r);
    return len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float sd_segment(float x, float y, Vec a, Vec b, float r) {
    const float px = x - a.x, py = y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float h = clamp01((px * bx + py * by) / (bx * bx + by * by + 1e-9f));
    return len(px - bx * h, py - by * h) - r;
}
float sd_polygon(float x, float y, const std::vector<Vec>& pts);
std::vector<Vec> star_points(float cx, float cy, float r_out, float r_in, int points, float rot_deg = -90);
std::vector<Vec> regular_points(float cx, float cy, float r, int sides, float rot_deg = -90);

struct Box {
    float x0, y0, x1, y1;
};

// An RGBA target in premultiplied float, with a translate-and-scale transform from local units
// to the image's field units.
class Raster {
public:
    Raster(double width_units, double height_units, double density);
    // Holds only the pixel rows [first_row, first_row + rows) of the image; drawing elsewhere is
    // clipped away. Big images are drawn band by band so their float pixels stay few.
    Raster(double width_units, double height_units, double density, int first_row, int rows);

    int width() const { return w_; }
    int height() const { return h_; }
    // The pixel rows held: [first_row(), end_row()).
    int first_row() const { return band0_; }
    int end_row() const { return band_end_; }
    float density() const { return density_; }

    // Local units -> field units of this image: p * scale + offset.
    struct Transform {
        float ox = 0, oy = 0, s = 1;
    };
    Transform transform() const { return t_; }
    void set_transform(Transform t) { t_ = t; }
    // Maps local (x, y) to (x * s + ox, y * s + oy) within the current transform.
    void push(float ox, float oy, float s = 1) { t_ = {t_.ox + ox * t_.s, t_.oy + oy * t_.s, t_.s * s}; }

    // Paints coverage of `sd` (distance in local units) within `bounds` (local units) with
    // the colour `paint(x, y)` returns (straight alpha); `opacity` multiplies.
    template <class Sd, class Paint>
    void fill(Box bounds, Sd&& sd, Paint&& paint, float opacity = 1) {
        const float scale = t_.s * density_;
        // Pixel centres to local units by one multiply: x / density and / s, folded.
        const float to_local = 1 / (density_ * t_.s), ox = t_.ox / t_.s;
        const int px0 = std::max(0, static_cast<int>(std::floor((bounds.x0 * t_.s + t_.ox) * density_)) - 1);
        const int py0 = std::max(0, static_cast<int>(std::floor((bounds.y0 * t_.s + t_.oy) * density_)) - 1);
        const int px1 = std::min(w_, static_cast<int>(std::ceil((bounds.x1 * t_.s + t_.ox) * density_)) + 1);
        const int py1 = std::min(band_end_, static_cast<int>(std::ceil((bounds.y1 * t_.s + t_.oy) * density_)) + 1);
        for (int py = std::max(py0, band0_); py < py1; ++py) {
            const float ly = ((py + 0.5f) / density_ - t_.oy) / t_.s;
            float* row = &px_[(static_cast<std::size_t>(py - band0_) * w_) * 4];
            for (int px = px0; px < px1; ++px) {
                const float lx = (static_cast<float>(px) + 0.5f) * to_local - ox;
                const float d = sd(lx, ly) * scale;
                const float cov = clamp01(0.5f - d) * opacity;
                if (cov <= 0) {
                    // Distances change by at most one per unit moved, so the next pixels that
                    // close to this one stay uncovered too.
                    if (d > 2.5f) px += static_cast<int>(d * 0.8f) - 1;
                    continue;
                }
                const Rgba c = paint(lx, ly);
                blend(row + px * 4, c, cov);
            }
        }
    }
    template <class Sd>
    void fill(Box bounds, Sd&& sd, Rgba colour, float opacity = 1) {
        fill(bounds, sd, [colour](float, float) { return colour; }, opacity);
    }

    // Coverage mask composited at local (x, y) (mask pixels are device pixels).
    void blend_mask(const std::vector<float>& mask, int mw, int mh, int dev_x, int dev_y, Rgba colour);
    template <class Paint>
    void blend_mask(const std::vector<float>& mask, int mw, int mh, int dev_x, int dev_y, Paint&& paint) {
        for (int y = 0; y < mh; ++y) {
            const int py = dev_y + y;
            if (py < band0_ || py >= band_end_) continue;
            const float ly = ((py + 0.5f) / density_ - t_.oy) / t_.s;
            for (int x = 0; x < mw; ++x) {
                const int px = dev_x + x;
                const float cov = mask[static_cast<std::size_t>(y) * mw + x];
                if (px < 0 || px >= w_ || cov <= 0) continue;
                const float lx = ((px + 0.5f) / density_ - t_.ox) / t_.s;
                blend(&px_[(static_cast<std::size_t>(py - band0_) * w_ + px) * 4], paint(lx, ly), cov);
            }
        }
    }

    // Local point to device pixel coordinates.
    float dev_x(float x) const { return (x * t_.s + t_.ox) * density_; }
    float dev_y(float y) const { return (y * t_.s + t_.oy) * density_; }
    float dev_scale() const { return t_.s * density_; }

    void clear(Rgba colour);
    Image to_image() const;

private:
    static void blend(float* d, Rgba c, float cov) {
        const float a = c.a * cov;
        const float k = 1 - a;
        d[0] = c.r * a + d[0] * k;
        d[1] = c.g * a + d[1] * k;
        d[2] = c.b * a + d[2] * k;
        d[3] = a + d[3] * k;
    }

    int w_, h_;
    int band0_ = 0, band_end_ = 0;  // the rows held
    float density_;
    Transform t_;
    std::vector<float> px_;
};

// Everyday shapes on top of Raster::fill.
void circle(Raster&, float cx, float cy, float r, Rgba);
void ring(Raster&, float cx, float cy, float r, float half_width, Rgba);
void ellipse(Raster&, float cx, float cy, float rx, float ry, Rgba);
void round_rect(Raster&, float x0, float y0, float x1, float y1, float r, Rgba);
void segment(Raster&, Vec a, Vec b, float r, Rgba);
void polygon(Raster&, const std::vector<Vec>& pts, Rgba);
// Soft round glow: colour fading from the centre to nothing at r.
void glow(Raster&, float cx, float cy, float r, Rgba, float falloff = 2);
// A vertical gradient rounded rectangle, top colour to bottom colour.
void gradient_round_rect(Raster&, float x0, float y0, float x1, float y1, float r, Rgba top, Rgba bottom);

Box polygon_bounds(const std::vector<Vec>& pts, float pad = 1);

}  // namespace plk::art
