/*
 * Rasterises rectangles and images into one RGBA image in memory with straight alpha. draw and
 * copy share place, which bounds the possibly turned rectangle, cuts it to the clip and maps each
 * remaining pixel's centre back into the source; draw blends the result, copy overwrites with it.
 * fill has a simpler path of its own. The clip is kept inside the image, and the pixel loops rely
 * on that instead of checking bounds.
 */
#include "runtime/platform/pixel_target.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace plk {
namespace {

// The whole pixels the desktop's software renderer makes of a float coordinate: it truncates.
// (Kept within what an int holds: a draw far off the image must not overflow.)
int whole(double v) { return static_cast<int>(static_cast<float>(std::clamp(v, -1e9, 1e9))); }

// Clamped before the cast, as 256 would otherwise wrap to 0.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Premultiplied colour and alpha (0..1) of a sample.
struct Sample {
    // Colour stays on the 0 to 255 scale, multiplied by alpha; only a runs from 0 to 1. White at
    // alpha 51 is 51, 51, 51 and 0.2.
    double r = 0, g = 0, b = 0, a = 0;
};

// Does no bounds check: u and v must lie inside the image.
Sample texel(const art::Image& im, int u, int v) {
    const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(v) * static_cast<std::size_t>(im.width) + static_cast<std::size_t>(u)) * 4];
    const double a = p[3] / 255.0;
    return {p[0] * a, p[1] * a, p[2] * a, a};
}

// Bilinear at (u, v) in texels (texel centres at .5), clamped to the edges.
Sample filtered(const art::Image& im, double u, double v) {
    const double fu = u - 0.5, fv = v - 0.5;
    const double u0 = std::floor(fu), v0 = std::floor(fv);
    const double wu = fu - u0, wv = fv - v0;
    const auto clamp_u = [&](double c) { return std::clamp(static_cast<int>(c), 0, im.width - 1); };
    const auto clamp_v = [&](double c) { return std::clamp(static_cast<int>(c), 0, im.height - 1); };
    // At u = 0.2, u0 is -1 and both columns clamp to 0, so the edge texel counts in full instead
    // of fading out.
    const int ua = clamp_u(u0), ub = clamp_u(u0 + 1), va = clamp_v(v0), vb = clamp_v(v0 + 1);
    const Sample s[4] = {texel(im, ua, va), texel(im, ub, va), texel(im, ua, vb), texel(im, ub, vb)};
    // The weights add up to 1. Because the samples are premultiplied, the colour stored in a fully
    // transparent texel can't bleed into its neighbours.
    const double w[4] = {(1 - wu) * (1 - wv), wu * (1 - wv), (1 - wu) * wv, wu * wv};
    Sample out;
    for (int i = 0; i < 4; ++i) {
        out.r += s[i].r * w[i];
        out.g += s[i].g * w[i];
        out.b += s[i].b * w[i];
        out.a += s[i].a * w[i];
    }
    return out;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that don't meet give a size of zero, never a negative one, so loops over the
    // result don't run.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

PixelTarget::PixelTarget(int width, int height) {
    // A negative size becomes zero before the multiplication below, where it would turn into a
    // huge unsigned number.
    image_.width = std::max(0, width);
    image_.height = std::max(0, height);
    image_.rgba.resize(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4);
    reset_clip();
    clear();
}

void PixelTarget::clear(Color c) {
    // Covers the whole image whatever the clip, and leaves it opaque.
    for (std::size_t i = 0; i < image_.rgba.size(); i += 4) {
        image_.rgba[i] = c.r;
        image_.rgba[i + 1] = c.g;
        image_.rgba[i + 2] = c.b;
        image_.rgba[i + 3] = 255;
    }
}

void PixelTarget::set_clip(PixelRect r) { clip_ = intersect(r, {0, 0, image_.width, image_.height}); }

void PixelTarget::fill(double x, double y, double w, double h, Color c, std::uint8_t alpha) {
    // One NaN or infinity makes the sum non-finite, so a single test covers all four values.
    if (alpha == 0 || !std::isfinite(x + y + w + h)) return;
    // As the software renderer fills: truncated, and never thinner than a pixel.
    const PixelRect r = intersect({whole(x), whole(y), std::max(whole(w), 1), std::max(whole(h), 1)}, clip_);
    const double a = alpha / 255.0;
    for (int py = r.y; py < r.y + r.height; ++py)
        for (int px = r.x; px < r.x + r.width; ++px) {
            std::uint8_t* d = at(px, py);
            d[0] = to_byte(c.r * a + d[0] * (1 - a));
            d[1] = to_byte(c.g * a + d[1] * (1 - a));
            d[2] = to_byte(c.b * a + d[2] * (1 - a));
            // An opaque pixel stays opaque: alpha 51 over 255 gives 51 + 204.
            d[3] = to_byte(alpha + d[3] * (1 - a));
        }
}

void PixelTarget::draw(const art::Image& im, const Placement& p, Color tint, std::uint8_t alpha) {
    place(im, p, tint, alpha, true);
}

void PixelTarget::copy(const PixelTarget& from, double x, double y, double w, double h) {
    // Without blending the tint is not used, and the source's alpha replaces the target's too.
    place(from.image_, {x, y, w, h}, {255, 255, 255}, 255, false);
}

void PixelTarget::place(const art::Image& im, const Placement& given, Color tint, std::uint8_t alpha, bool blend) {
    if (im.width <= 0 || im.height <= 0 || alpha == 0) return;
    if (!std::isfinite(given.x + given.y + given.width + given.height + given.turn + given.pivot_x + given.pivot_y))
        return;
    Placement p = given;
    // Whole turns such as 360 or -720 come out as 0 and take the unturned path.
    const double turn = std::fmod(p.turn, 360.0);
    if (turn == 0) {
        // Unturned, the rectangle is cut to whole pixels first, as the software renderer cuts it.
        p.x = whole(p.x), p.y = whole(p.y), p.width = whole(p.width), p.height = whole(p.height);
    }
    // Less than a pixel either way draws nothing, where fill would still draw one. It also keeps
    // the divisions for su and sv away from zero.
    if (!(p.width >= 1) || !(p.height >= 1)) return;
    // The turned rectangle's bounds.
    const double rad = turn * std::numbers::pi / 180, cs = std::cos(rad), sn = std::sin(rad);
    const double cx = p.x + p.pivot_x, cy = p.y + p.pivot_y;
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    // All four corners are needed once it turns: a 10 x 4 rectangle turned by 90 about its centre
    // spans 4 x 10. With y down, a positive turn is clockwise on screen.
    for (const auto& [lx, ly] : {std::pair{0.0, 0.0}, {p.width, 0.0}, {0.0, p.height}, {p.width, p.height}}) {
        const double dx = lx - p.pivot_x, dy = ly - p.pivot_y;
        const double tx = cx + dx * cs - dy * sn, ty = cy + dx * sn + dy * cs;
        x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
    }
    // Cut to the clip before it becomes whole pixels, so that no bound overflows.
    const auto within = [](double v, int lo, int hi) {
        return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
    };
    // A rectangle wholly off the clip has both edges clamped to the same side, which leaves
    // nothing to loop over. With a clip from 0 to 480, edges at -3.2 and 5.1 give columns 0 to 5.
    const int bx = within(std::floor(x0), clip_.x, clip_.x + clip_.width);
    const int by = within(std::floor(y0), clip_.y, clip_.y + clip_.height);
    const int ex = within(std::ceil(x1), clip_.x, clip_.x + clip_.width);
    const int ey = within(std::ceil(y1), clip_.y, clip_.y + clip_.height);
    const PixelRect r{bx, by, ex - bx, ey - by};
    // Laid texel on pixel: no filtering at all.
    const bool exact = turn == 0 && !p.mirror_x && !p.mirror_y && p.width == im.width && p.height == im.height;
    // Texels per drawn pixel: 50 texels shown 100 wide give 0.5.
    const double su = im.width / p.width, sv = im.height / p.height;
    const double tr = tint.r / 255.0, tg = tint.g / 255.0, tb = tint.b / 255.0, ta = alpha / 255.0;
    for (int py = r.y; py < r.y + r.height; ++py)
        for (int px = r.x; px < r.x + r.width; ++px) {
            Sample s;
            if (exact) {
                s = texel(im, px - static_cast<int>(p.x), py - static_cast<int>(p.y));
            } else {
                // The pixel's centre back into the unturned rectangle, then into the image.
                const double dx = px + 0.5 - cx, dy = py + 0.5 - cy;
                // The opposite turn to the one used for the corners, so the signs of sn are
                // swapped.
                double lx = dx * cs + dy * sn + p.pivot_x, ly = -dx * sn + dy * cs + p.pivot_y;
                // The bounds of a turned rectangle also hold pixels outside it, which are skipped
                // here.
                if (lx < 0 || ly < 0 || lx >= p.width || ly >= p.height) continue;
                // Mirrored within the unturned rectangle, so the pivot and the outline don't move:
                // in a width of 10, 0.5 reads from 9.5.
                if (p.mirror_x) lx = p.width - lx;
                if (p.mirror_y) ly = p.height - ly;
                s = filtered(im, lx * su, ly * sv);
            }
            std::uint8_t* d = at(px, py);
            if (!blend) {
                // Back to straight alpha for storing: 40 at alpha 0.2 becomes 200. Zero alpha has
                // no colour to recover, and the test avoids dividing by it.
                const double un = s.a > 0 ? 1 / s.a : 0;
                d[0] = to_byte(s.r * un), d[1] = to_byte(s.g * un), d[2] = to_byte(s.b * un), d[3] = to_byte(s.a * 255);
                continue;
            }
            const double a = s.a * ta;
            if (a <= 0) continue;
            // s.r already carries the image's alpha, so it is scaled by ta, not a, which would
            // apply that alpha twice. With s.r 100, s.a 0.5 and ta 0.5, a is 0.25, and over 200 an
            // untinted pixel gives 50 + 150 = 200.
            d[0] = to_byte(s.r * tr * ta + d[0] * (1 - a));
            d[1] = to_byte(s.g * tg * ta + d[1] * (1 - a));
            d[2] = to_byte(s.b * tb * ta + d[2] * (1 - a));
            d[3] = to_byte(a * 255 + d[3] * (1 - a));
        }
}

}  // namespace plk
