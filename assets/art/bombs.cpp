// Bombs with fuses, the black detonator bomb, the plunger icon and the two explosions.
#include <array>

#include "assets/art/recipes.hpp"
#include "assets/art/sprite_layout.hpp"

namespace plk::art {
namespace {

constexpr float pi = 3.14159265f;

// Small deterministic hash for scatter that must look random but never change.
float hash01(int i, int salt) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The low 16 bits are then
    // scaled, so the result runs from 0 to 1 with both ends possible. Different salts give one
    // index unrelated values for angle, distance and size.
    unsigned h = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    h ^= h >> 15, h *= 2246822519u, h ^= h >> 13;
    return static_cast<float>(h & 0xffffu) / 65535.f;
}

// Returns n + 1 points, both ends included, so n must be above zero. The curve starts at a and
// ends at c but is only pulled towards b: halfway along, the point is a quarter of a, half of b
// and a quarter of c.
std::vector<Vec> quad_bezier(Vec a, Vec b, Vec c, int n) {
    std::vector<Vec> p;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
        p.push_back({u * u * a.x + 2 * u * t * b.x + t * t * c.x, u * u * a.y + 2 * u * t * b.y + t * t * c.y});
    }
    return p;
}

// Painted from back to front: glow, orange star, pale star, white core. The pale star is turned by
// 22, about half the 45 degree spacing of eight points, so its tips fall between the orange ones.
void spark(Raster& r, float x, float y, float size, float rot) {
    glow(r, x, y, size * 1.6f, rgb(255, 190, 60, 0.7f), 1.6f);
    polygon(r, star_points(x, y, size, size * 0.35f, 8, rot), rgb(255, 150, 20));
    polygon(r, star_points(x, y, size * 0.6f, size * 0.22f, 8, rot + 22), rgb(255, 240, 160));
    circle(r, x, y, size * 0.18f, rgb(255, 255, 255));
}

// A bomb body with its metal cap and a curling fuse ending in a spark.
void bomb_body(Raster& r, float cx, float cy, float rad, Rgba base, float curl, float spark_rot) {
    // The y axis points down, so subtracting moves up. The offset is about 0.91 of the radius
    // long, which puts the middle of the cap just inside the body's edge.
    const Vec cap{cx + rad * 0.55f, cy - rad * 0.72f};
    const float ang = -pi / 4;  // the cap leans to the upper right
    // As curl grows from 0 to 1 the end moves right, from 0.2 to 0.45 radii past the cap, while
    // the control point of the curve moves left, from 0.5 to 0.1. The fuse therefore bends one way
    // at low curl and the other way at high curl.
    const Vec fuse_end{cap.x + rad * (0.2f + 0.25f * curl), cap.y - rad * 0.62f};
    const auto fuse = quad_bezier({cap.x + rad * 0.12f, cap.y - rad * 0.12f}, {cap.x + rad * (0.5f - curl * 0.4f), cap.y - rad * 0.15f}, fuse_end, 12);
    // The whole dark outline is drawn before the lighter strands; in a single loop each new
    // outline segment would cover the end of the strand before it.
    for (std::size_t i = 1; i < fuse.size(); ++i) segment(r, fuse[i - 1], fuse[i], rad * 0.075f, rgb(70, 45, 25));
    for (std::size_t i = 1; i < fuse.size(); ++i)
        segment(r, fuse[i - 1], fuse[i], rad * 0.04f, i % 2 ? rgb(196, 160, 110) : rgb(160, 120, 76));
    circle(r, cx, cy + rad * 0.08f, rad, rgb(0, 10, 30, 0.2f));
    // The body is painted over the fuse and its shadow, and the cap over the body, so the fuse
    // seems to come out of the cap.
    glossy_sphere(r, cx, cy, rad, base);
    // Cap: a short cylinder on the body's shoulder.
    const float cw = rad * 0.3f, ch = rad * 0.22f, ca = std::cos(ang), sa = std::sin(ang);
    // Maps cap coordinates, u along the width and v along the height, to the canvas by turning
    // them through ang around the cap's middle.
    auto rot = [&](float u, float v) { return Vec{cap.x + u * ca - v * sa, cap.y + u * sa + v * ca}; };
    const std::vector<Vec> cap_box{rot(-cw, -ch), rot(cw, -ch), rot(cw, ch), rot(-cw, ch)};
    // Taking 1.2 off the distance grows the shape by that much and rounds its corners, which
    // leaves a dark rim around the metal drawn next. The bounds are widened by 3 to make room for
    // it.
    r.fill(polygon_bounds(cap_box, 3), [&](float x, float y) { return sd_polygon(x, y, cap_box) - 1.2f; }, rgb(40, 44, 54));
    r.fill(polygon_bounds(cap_box), [&](float x, float y) { return sd_polygon(x, y, cap_box); },
           [&](float x, float y) {
               // The pixel is projected back onto the cap's width axis, so the metal shading
               // follows the tilt: light at u = -cw, dark at u = cw.
               const float u = (x - cap.x) * ca + (y - cap.y) * sa;
               return mix(rgb(235, 238, 245), rgb(110, 118, 135), clamp01((u + cw) / (2 * cw)));
           });
    specular(r, cx, cy, rad, 0.75f);
    spark(r, fuse_end.x, fuse_end.y, rad * 0.26f, spark_rot);
}

void warning_mark(Raster& r, float cx, float cy, float s) {
    const auto tri = regular_points(cx, cy + s * 0.12f, s, 3);
    // The same triangle is filled three times, grown by less each time, so white, black and yellow
    // nest as even borders with rounded corners. The order matters, as each fill covers the middle
    // of the one before.
    r.fill(polygon_bounds(tri, 6), [&](float x, float y) { return sd_polygon(x, y, tri) - s * 0.24f; }, rgb(255, 255, 255));
    r.fill(polygon_bounds(tri, 4), [&](float x, float y) { return sd_polygon(x, y, tri) - s * 0.16f; }, rgb(20, 10, 10));
    r.fill(polygon_bounds(tri, 2), [&](float x, float y) { return sd_polygon(x, y, tri) - s * 0.08f; }, rgb(255, 206, 40));
    segment(r, {cx, cy - s * 0.38f}, {cx, cy + s * 0.12f}, s * 0.1f, rgb(25, 15, 10));
    circle(r, cx, cy + s * 0.36f, s * 0.11f, rgb(25, 15, 10));
}

// Danger is red: every look is a red body in a red glow with a large warning mark, so that
// no bomb is mistaken for the black one (which alone carries the lightning).
void bomb(Raster& r, int look) {
    static constexpr std::array<Rgba, 5> bodies{rgb(214, 30, 30), rgb(190, 24, 44), rgb(228, 52, 26), rgb(200, 18, 18),
                                                rgb(176, 30, 30)};
    const float cx = bomb_body_x, cy = bomb_body_y, rad = 56;
    glow(r, cx, cy, 70, rgb(255, 40, 30, 0.7f), 1.4f);
    // Colour and curl repeat every five looks but the spark's turn does not: look 7 takes body 2
    // and curl 0.5, yet turns its spark by 63.
    bomb_body(r, cx, cy, rad, bodies[static_cast<std::size_t>(look % 5)], 0.25f * static_cast<float>(look % 5),
              static_cast<float>(look) * 9);
    warning_mark(r, cx, cy + 4, 36);
}

void black_bomb(Raster& r) {
    const float cx = 56, cy = 68, rad = 42;
    bomb_body(r, cx, cy, rad, rgb(24, 24, 28), 0.5f, 10);
    const std::vector<Vec> bolt{{cx + 4, cy - 26}, {cx - 14, cy + 4}, {cx - 1, cy + 4}, {cx - 6, cy + 28},
                                {cx + 14, cy - 4}, {cx + 1, cy - 4}};
    // The bolt grown by 2.4 goes down first as a brown outline; the gradient after it spans the
    // bolt's height, from cy - 26 to about cy + 28.
    r.fill(polygon_bounds(bolt, 5), [&](float x, float y) { return sd_polygon(x, y, bolt) - 2.4f; }, rgb(80, 50, 0));
    r.fill(polygon_bounds(bolt), [&](float x, float y) { return sd_polygon(x, y, bolt); },
           [=](float, float y) { return mix(rgb(255, 250, 170), rgb(255, 170, 0), clamp01((y - cy + 26) / 54)); });
}

void detonator_icon(Raster& r) {
    const float c = 45;
    circle(r, c, c + 2, 42, rgb(0, 0, 0, 0.3f));
    // The disc of radius 41 around 45 spans 4 to 86, so the gradient starts at 4 and divides by
    // 82; the fill box leaves one more unit on each side for the soft edge.
    r.fill({3, 3, 87, 87}, [=](float x, float y) { return sd_circle(x, y, c, c, 41); },
           [=](float, float y) { return mix(rgb(255, 224, 90), rgb(236, 120, 10), clamp01((y - 4) / 82)); });
    circle(r, c, c, 36, rgb(40, 26, 60));
    glow(r, c, c - 6, 34, rgb(120, 90, 200, 0.5f), 1.2f);
    // Plunger: a T handle on a rod above a box.
    round_rect(r, 25, 22, 65, 30, 4, rgb(20, 20, 24));
    // Each bright part is inset over a dark one, here 26 to 64 over 25 to 65, so a one-unit
    // outline stays visible.
    gradient_round_rect(r, 26, 23, 64, 29, 3, rgb(240, 244, 250), rgb(130, 138, 150));
    round_rect(r, 41, 28, 49, 48, 2, rgb(20, 20, 24));
    gradient_round_rect(r, 42, 28, 48, 48, 1.5f, rgb(220, 224, 232), rgb(120, 126, 140));
    // The box starts at 44 and is drawn after the rod, which reaches 48, so it hides the rod's
    // lower end.
    round_rect(r, 20, 44, 70, 72, 6, rgb(30, 8, 8));
    gradient_round_rect(r, 22, 46, 68, 70, 5, rgb(250, 80, 60), rgb(160, 20, 20));
    const std::vector<Vec> bolt{{48, 49}, {37, 60}, {44, 60}, {41, 69}, {53, 56}, {46, 56}};
    polygon(r, bolt, rgb(255, 230, 60));
    ellipse(r, 33, 50, 8, 2.5f, rgb(255, 255, 255, 0.45f));
}

// Fast at first, then slowing: 0.5 gives 0.75. Past 1 the curve turns back down, so callers cap
// the input at 1 where it could go over.
float ease_out(float t) { return 1 - (1 - t) * (1 - t); }

// A harmless poof: a flash, a ring of puffs and sparkles that fade before the bubble comes.
void explosion_bomb(Raster& r, int frame) {
    // The half-frame offset samples the middle of each frame, so t stays strictly between 0 and 1:
    // the first frame already shows some growth and the last is not yet fully faded.
    const float c = 75, t = (static_cast<float>(frame) + 0.5f) / static_cast<float>(explosion_bomb_frames);
    const float e = ease_out(t), fade = 1 - t;
    // The flash's alpha reaches zero at t = 0.5, and the test keeps it from going negative after
    // that.
    if (t < 0.5f) glow(r, c, c, 30 + 50 * e, rgb(255, 250, 210, 0.9f * (1 - 2 * t)), 1.2f);
    for (int i = 0; i < 8; ++i) {
        // The puffs sit 45 degrees apart, each pushed on by up to 20 degrees, so they look uneven
        // but cannot swap places.
        const float a = (static_cast<float>(i) * 45 + 20 * hash01(i, 1)) * pi / 180;
        const float d = 12 + 48 * e, pr = (9 + 6 * hash01(i, 2)) * (0.6f + 0.8f * e);
        const float x = c + d * std::cos(a), y = c + d * std::sin(a);
        circle(r, x, y, pr, rgb(120, 120, 140, 0.35f * fade));
        circle(r, x - pr * 0.2f, y - pr * 0.25f, pr * 0.75f, rgb(250, 250, 255, 0.75f * fade));
    }
    ring(r, c, c, 20 + 52 * e, 4 * fade + 0.5f, rgb(255, 220, 120, 0.8f * fade));
    for (int i = 0; i < 6; ++i) {
        const float a = (static_cast<float>(i) * 60 + 30) * pi / 180, d = 20 + 50 * e;
        // The constants added to the radii keep the sparkles from shrinking to nothing while fade
        // nears zero.
        polygon(r, star_points(c + d * std::cos(a), c + d * std::sin(a), 7 * fade + 1, 2.5f * fade + 0.4f, 4, 45 * t),
                rgb(255, 255, 200, fade));
    }
}

// The game-ending blast: flash, fireball, shock ring, flying embers and rising smoke.
void explosion_g_o(Raster& r, int frame) {
    // Here the first frame is exactly t = 0 and the last exactly t = 1, which needs more than one
    // frame to divide by.
    const float c = 160, t = static_cast<float>(frame) / static_cast<float>(explosion_g_o_frames - 1);
    // Expansion is finished at about t = 0.45, well before the end; the rest of the animation is
    // fading and drifting.
    const float e = ease_out(std::min(1.f, t * 2.2f));
    const float late = smooth(0.35f, 1, t);
    // Smoke puffs, rising as they fade.
    const float smoke = 0.8f * smooth(0.05f, 0.25f, t) * (1 - 0.9f * late);
    for (int i = 0; i < 7; ++i) {
        const float a = (static_cast<float>(i) * 51 + 25 * hash01(i, 3)) * pi / 180;
        const float d = (40 + 50 * hash01(i, 4)) * e, pr = (30 + 16 * hash01(i, 5)) * (0.4f + 0.8f * e);
        const float x = c + d * std::cos(a), y = c + d * std::sin(a) * 0.8f - 40 * late;
        // Smoke has one strength for all puffs, so once it is too faint the whole loop can stop.
        if (smoke < 0.01f) break;
        r.fill({x - pr, y - pr, x + pr, y + pr}, [=](float px, float py) { return sd_circle(px, py, x, y, pr); },
               [=](float, float py) { return mix(rgb(130, 120, 122, smoke), rgb(60, 54, 58, smoke), clamp01((py - y + pr) / (2 * pr))); });
    }
    // Fireball.
    const float fire = 1 - smooth(0.3f, 0.75f, t);
    if (fire > 0.01f) {
        const float fr = 30 + 95 * e;
        r.fill({c - fr, c - fr, c + fr, c + fr}, [=](float x, float y) { return sd_circle(x, y, c, c, fr); },
               [=](float x, float y) {
                   // d is 0 in the middle and 1 at the rim. The colour goes from pale to orange,
                   // then red, and the alpha falls to zero at the rim, so the ball has no hard
                   // edge.
                   const float d = len(x - c, y - c) / fr;
                   Rgba col = mix(rgb(255, 252, 220), rgb(255, 170, 30), smooth(0, 0.55f, d));
                   col = mix(col, rgb(200, 40, 10), smooth(0.5f, 1, d));
                   col.a = fire * (1 - smooth(0.75f, 1, d));
                   return col;
               });
    }
    // Flash and shock ring.
    if (t < 0.25f) glow(r, c, c, 60 + 360 * t, rgb(255, 255, 255, 1 - t * 4), 1.5f);
    // The ring runs on its own clock, t / 0.6. At t = 0.3 that is 0.5, eased to 0.75, which gives
    // a radius of 117.5.
    if (t < 0.6f) ring(r, c, c, 20 + 130 * ease_out(t / 0.6f), 7 * (1 - t / 0.6f) + 0.5f, rgb(255, 236, 180, 0.85f * (1 - t / 0.6f)));
    // Embers.
    for (int i = 0; i < 16; ++i) {
        const float a = (static_cast<float>(i) * 22.5f + 15 * hash01(i, 6)) * pi / 180;
        const float speed = 0.7f + 0.6f * hash01(i, 7);
        const float d = 25 + 140 * speed * ease_out(std::min(1.f, t * 1.4f));
        // The term in t squared pulls the embers down like gravity, adding up to 60 units by the
        // last frame.
        const float x = c + d * std::cos(a), y = c + d * std::sin(a) + 60 * t * t;
        const float life = 1 - smooth(0.5f, 0.95f, t);
        if (life <= 0.01f) continue;
        // The tail points back along the line from the centre and shortens from 16 units to none
        // as t reaches 1.
        const Vec tail{x - 16 * std::cos(a) * (1 - t), y - 16 * std::sin(a) * (1 - t)};
        segment(r, tail, {x, y}, 2.6f * life + 0.4f, rgb(255, 140, 30, life));
        circle(r, x, y, 3.2f * life + 0.6f, rgb(255, 240, 170, life));
    }
}

}  // namespace

// Returns false, with nothing drawn, for a sprite outside this family. Only the bomb and the two
// explosions use the frame; for the bomb it selects the look.
bool draw_bomb_family(Raster& r, Sprite s, int frame) {
    switch (s) {
        case Sprite::spr_bomb: bomb(r, frame); return true;
        case Sprite::spr_bomb_detonator: black_bomb(r); return true;
        case Sprite::spr_bomb_detonator_icon: detonator_icon(r); return true;
        case Sprite::spr_explosion_bomb: explosion_bomb(r, frame); return true;
        case Sprite::spr_explosion_g_o: explosion_g_o(r, frame); return true;
        default: return false;
    }
}

}  // namespace plk::art
