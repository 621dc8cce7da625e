// Glossy bubbles: the five growing kinds with their armour shells and point pips, the
// rainbow life bubble, the title's soap bubble, the pop particle and the star.
#include <array>
#include <iterator>
#include <span>

#include "assets/art/recipes.hpp"
#include "assets/art/sprite_layout.hpp"

namespace plk::art {
namespace {

constexpr float pi = 3.14159265f;

// Die-face pip layouts, as offsets in units of the pip spacing: face n shows n points.
constexpr Vec face_1[] = {{0, 0}};
constexpr Vec face_2[] = {{-1, -1}, {1, 1}};
constexpr Vec face_3[] = {{-1, -1}, {0, 0}, {1, 1}};
constexpr Vec face_4[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr Vec face_5[] = {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}};
constexpr std::span<const Vec> faces[] = {{}, face_1, face_2, face_3, face_4, face_5};

// Evaluated at compile time by the assertion below, because pips indexes faces without a check:
// points must lie in 0..5 as the table stands. Entry 0 is empty, so a kind with no points draws no
// pips.
constexpr bool every_kind_has_its_face() {
    for (const BubbleLook& b : bubble_looks)
        if (b.facts.points < 0 || b.facts.points >= static_cast<int>(std::size(faces))) return false;
    return true;
}
static_assert(every_kind_has_its_face(), "a bubble kind's points need a pip face");

void pips(Raster& r, float cx, float cy, float rad, int n, Rgba rim) {
    // Sizes follow the bubble's radius: at 50 the spacing is 17, the pip 7 and its edge 2.5. The
    // middle pip of face 5 is then about 24 from the corner pips, more than the 19 that two edged
    // pips need.
    const float step = rad * 0.34f, pr = rad * 0.14f, edge = rad * 0.05f;
    for (const Vec& p : faces[static_cast<std::size_t>(n)]) {
        const float x = cx + p.x * step, y = cy + p.y * step;
        circle(r, x, y + edge * 0.8f, pr + edge, rgb(0, 0, 0, 0.25f));
        circle(r, x, y, pr + edge, rim);
        r.fill({x - pr, y - pr, x + pr, y + pr}, [=](float px, float py) { return sd_circle(px, py, x, y, pr); },
               [=](float, float py) { return mix(rgb(255, 255, 255), rgb(222, 236, 248), clamp01((py - y + pr) / (2 * pr))); });
    }
}

// Armour: one band per layer, its metal telling the count at a glance even on a small bubble:
// steel for one layer, gold for two, ruby for three.
void shells(Raster& r, float cx, float cy, int armour) {
    if (armour <= 0) return;
    struct Metal {
        Rgba dark, light, edge;
    };
    static constexpr std::array<Metal, 3> metals{{
        {rgb(110, 128, 160), rgb(246, 250, 255), rgb(26, 34, 56)},
        {rgb(190, 120, 10), rgb(255, 240, 150), rgb(70, 36, 0)},
        {rgb(160, 16, 60), rgb(255, 150, 180), rgb(60, 0, 20)},
    }};
    // The total count picks one metal for all the layers: two layers are both gold, not steel and
    // gold. Counts over 3 stay ruby, while the loop still adds a band for each.
    const Metal& m = metals[static_cast<std::size_t>(std::min(armour, 3) - 1)];
    for (int k = 0; k < armour; ++k) {
        const float rad = first_shell + shell_gap * static_cast<float>(k);
        ring(r, cx, cy, rad, shell_half_width + 0.8f, with_alpha(m.edge, 0.95f));
        r.fill({cx - rad - 4, cy - rad - 4, cx + rad + 4, cy + rad + 4},
               [=](float x, float y) { return std::abs(sd_circle(x, y, cx, cy, rad)) - shell_half_width; },
               [=](float x, float y) {
                   const float a = std::atan2(y - cy, x - cx);
                   // Brightest at the upper left (0.95) and darkest at the lower right (0.15). Up
                   // to 0.35 is then taken off towards the band's edges to make it look rounded,
                   // and the clamp catches results below 0.
                   const float lit = 0.55f + 0.4f * std::cos(a + 3 * pi / 4);
                   const float band = std::abs(len(x - cx, y - cy) - rad) / shell_half_width;
                   return mix(m.dark, m.light, clamp01(lit - band * 0.35f));
               });
        for (int i = 0; i < 6; ++i) {
            // Rivets sit 60 degrees apart and each layer is turned by 30 more, so those of layer 1
            // at 30, 90 and 150 fall between those of layer 0 at 0, 60 and 120.
            const float a = (static_cast<float>(i) * 60.f + 30.f * static_cast<float>(k)) * pi / 180;
            const float x = cx + rad * std::cos(a), y = cy + rad * std::sin(a);
            circle(r, x, y, shell_half_width * 0.95f, m.edge);
            circle(r, x - 0.3f, y - 0.3f, shell_half_width * 0.55f, m.light);
        }
    }
}

// The order matters: the shadow lies under a body that may be translucent in the middle, the pips
// go on the body, the gloss over the pips, and the armour last so that nothing covers its bands.
void growing_bubble(Raster& r, const BubbleFacts& k, int armour) {
    const float c = 75, rad = bubble_radius;
    const Rgba base = rgb(k.look.r, k.look.g, k.look.b);
    r.fill({c - rad - 2, c - rad, c + rad + 2, c + rad + 6}, [=](float x, float y) { return sd_circle(x, y, c, c + 4, rad); },
           rgb(0, 20, 40, 0.18f));
    glossy_sphere(r, c, c, rad, base, k.centre_alpha);
    pips(r, c, c + rad * 0.04f, rad, k.points, darken(base, 0.62f));
    specular(r, c, c, rad);
    shells(r, c, c, armour);
}

void life_bubble(Raster& r, int frame) {
    const float c = 75, rad = bubble_radius + 6;
    // A full turn is split over life_frames, so the frame after the last would equal frame 0 and
    // the cycle closes without a jump.
    const float turn = 360.f * static_cast<float>(frame) / static_cast<float>(life_frames);
    circle(r, c, c + 4, rad, rgb(0, 20, 40, 0.18f));
    r.fill({c - rad, c - rad, c + rad, c + rad}, [=](float x, float y) { return sd_circle(x, y, c, c, rad); },
           [=](float x, float y) {
               const float d = len(x - c, y - c) / rad;
               // The angle gives the rainbow and d * 40 twists it into a spiral. The sum runs from
               // -180 to nearly 580, so this relies on hsv wrapping hues, which also hides the
               // jump of atan2 at the left.
               const float hue = std::atan2(y - c, x - c) * 180 / pi + turn + d * 40;
               Rgba col = hsv(hue, 0.35f + 0.5f * d, 1);
               if (d > 0.86f) col = darken(col, (d - 0.86f) * 2.2f);
               return col;
           });
    ring(r, c, c, rad - 0.6f, 0.9f, rgb(90, 40, 120, 0.6f));
    heart(r, c, c + 3, rad * 0.92f + 5, rgb(150, 20, 70));
    heart(r, c, c + 3, rad * 0.92f, rgb(255, 70, 120));
    heart(r, c - rad * 0.08f, c - rad * 0.02f, rad * 0.3f, rgb(255, 190, 210, 0.8f));
    specular(r, c, c, rad);
}

void title_bubble(Raster& r) {
    const float c = 50, rad = 46;
    r.fill({c - rad, c - rad, c + rad, c + rad}, [=](float x, float y) { return sd_circle(x, y, c, c, rad); },
           [=](float x, float y) {
               const float d = len(x - c, y - c) / rad;
               const float hue = std::atan2(y - c, x - c) * 180 / pi * 2 + 180;
               // The sixth power keeps the film nearly clear inside and dense at the rim: alpha is
               // about 0.09 at half the radius, 0.48 at 0.9 and 0.83 at the edge.
               return hsv(hue, 0.35f, 1, 0.08f + 0.75f * std::pow(d, 6.f));
           });
    ring(r, c, c, rad - 0.5f, 0.8f, rgb(255, 255, 255, 0.7f));
    specular(r, c, c, rad, 0.9f);
}

void star(Raster& r) {
    const float c = 32;
    const auto outer = star_points(c, c + 1, 30, 13, 5);
    const auto inner = star_points(c, c + 1, 26, 11, 5);
    glow(r, c, c, 32, rgb(255, 240, 150, 0.55f), 2.5f);
    polygon(r, outer, rgb(170, 90, 0));
    r.fill(polygon_bounds(inner), [&](float x, float y) { return sd_polygon(x, y, inner); },
           [=](float, float y) { return mix(rgb(255, 250, 200), rgb(255, 170, 20), clamp01((y - 8) / 44)); });
    ellipse(r, c - 5, c - 8, 5, 3, rgb(255, 255, 255, 0.7f));
}

}  // namespace

void glossy_sphere(Raster& r, float cx, float cy, float rad, Rgba base, float centre_alpha) {
    const Rgba inner = lighten(base, 0.55f), rim = darken(base, 0.4f);
    r.fill({cx - rad, cy - rad, cx + rad, cy + rad}, [=](float x, float y) { return sd_circle(x, y, cx, cy, rad); },
           [=](float x, float y) {
               const float d = len(x - cx, y - cy) / rad;
               // Measured from a point up and to the left, not from the centre, so the light looks
               // off-centre; the plain base colour is reached 0.75 * 1.4 = 1.05 radii from that
               // point.
               const float hl = len(x - (cx - 0.3f * rad), y - (cy - 0.35f * rad)) / (1.4f * rad);
               Rgba col = mix(inner, base, smooth(0, 0.75f, hl));
               if (d > 0.8f) col = mix(col, rim, smooth(0.8f, 1.f, d));
               // Replaces the alpha that base came with: centre_alpha holds out to 0.2 of the
               // radius, then rises to opaque at 0.95, so the rim is solid however clear the
               // middle is.
               col.a = centre_alpha + (1 - centre_alpha) * smooth(0.2f, 0.95f, d);
               return col;
           });
    // Light bouncing up from below.
    r.fill({cx - rad, cy, cx + rad, cy + rad}, [=](float x, float y) { return sd_circle(x, y, cx, cy, rad - 2); },
           [=](float x, float y) {
               const float d = len(x - cx, y - (cy - rad * 0.1f)) / rad;
               // The product of the two ramps leaves a crescent: one fades it towards the middle,
               // the other ends it a tenth of the radius below the centre line.
               const float t = smooth(0.7f, 0.95f, d) * smooth(0.1f, 0.7f, (y - cy) / rad);
               return with_alpha(lighten(base, 0.6f), 0.45f * t);
           });
    ring(r, cx, cy, rad - 0.7f, 1.1f, with_alpha(darken(base, 0.6f), 0.85f));
}

// The main highlight fades from alpha 0.95 at its top to 0.2 at its bottom, and strength scales it
// and the two small glints alike. Call it after the body and its markings, since it is laid over
// them.
void specular(Raster& r, float cx, float cy, float rad, float strength) {
    const float hx = cx - 0.36f * rad, hy = cy - 0.5f * rad, rx = 0.36f * rad, ry = 0.2f * rad;
    r.fill({hx - rx, hy - ry, hx + rx, hy + ry}, [=](float x, float y) { return sd_ellipse(x, y, hx, hy, rx, ry); },
           [=](float, float y) { return rgb(255, 255, 255, strength * (0.95f - 0.75f * clamp01((y - hy + ry) / (2 * ry)))); });
    circle(r, cx + 0.5f * rad, cy + 0.42f * rad, 0.07f * rad, rgb(255, 255, 255, 0.55f * strength));
    circle(r, cx - 0.62f * rad, cy - 0.12f * rad, 0.045f * rad, rgb(255, 255, 255, 0.6f * strength));
}

void heart(Raster& r, float cx, float cy, float size, Rgba c) {
    // Two lobes and a point, as one distance so that translucent colours do not overlap.
    const float s = size / 2;
    // The size is the full width: at 100, s is 50, the lobes have radius 25 and touch at cx, and
    // the shape runs from 39 above cy to 42.5 below.
    const Vec a{cx - s * 0.5f, cy - s * 0.28f}, b{cx + s * 0.5f, cy - s * 0.28f};
    const std::vector<Vec> tip{{cx - s * 0.93f, cy - s * 0.1f}, {cx + s * 0.93f, cy - s * 0.1f}, {cx, cy + s * 0.85f}};
    r.fill({cx - s, cy - s, cx + s, cy + s},
           [&](float x, float y) {
               return std::min({sd_circle(x, y, a.x, a.y, s * 0.5f), sd_circle(x, y, b.x, b.y, s * 0.5f),
                                sd_polygon(x, y, tip)});
           },
           c);
}

bool draw_bubble_family(Raster& r, Sprite s, int frame) {
    // For a growing kind the frame number is the armour count, so frame 0 is the bare bubble.
    for (const BubbleLook& b : bubble_looks)
        if (b.sprite == s) return growing_bubble(r, b.facts, frame), true;
    switch (s) {
        case Sprite::spr_life_bubble: life_bubble(r, frame); return true;
        case Sprite::spr_title_bubble: title_bubble(r); return true;
        case Sprite::spr_particle:
            // A droplet big enough to read at a glance; the pop's colour tints it.
            glow(r, 13, 13, 13, rgb(255, 255, 255, 0.8f), 1.6f);
            circle(r, 13, 13, 7.5f, rgb(255, 255, 255));
            return true;
        case Sprite::spr_pop_ring:
            // Frames 1 to 3 each return with a picture of their own; any other number reaches the
            // shock ring at the end.
            if (frame == 3) {
                // The untinted hot centre drawn over a pop's droplet (at a fifth of its size).
                glow(r, 60, 60, 50, rgb(255, 255, 255, 0.9f), 1.4f);
                circle(r, 60, 60, 22, rgb(255, 255, 255));
                return true;
            }
            if (frame == 2) {
                glow(r, 60, 60, 58, rgb(255, 255, 255, 0.9f), 1.5f);  // a halo, tinted when drawn
                return true;
            }
            if (frame == 1) {
                // The flash of an impact: a soft disc with a four-point glint.
                glow(r, 60, 60, 58, rgb(255, 255, 255, 0.85f), 1.3f);
                polygon(r, star_points(60, 60, 56, 7, 4, 0), rgb(255, 255, 255, 0.9f));
                circle(r, 60, 60, 14, rgb(255, 255, 255));
                return true;
            }
            // The shock ring, light in the middle of its band so that the tint reads.
            ring(r, 60, 60, 50, 8, rgb(255, 255, 255, 0.35f));
            ring(r, 60, 60, 50, 4.5f, rgb(255, 255, 255));
            return true;
        case Sprite::spr_star: star(r); return true;
        // Nothing has been drawn at this point; false tells the caller that the sprite is not one
        // of this family.
        default: return false;
    }
}

}  // namespace plk::art
