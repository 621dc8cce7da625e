// Round glossy buttons with white icons; frame 1 is the pressed look (darker, sunk a little).
#include "assets/art/recipes.hpp"
#include "assets/art/text.hpp"
#include "runtime/sprite.hpp"

namespace plk::art {
namespace {

constexpr float pi = 3.14159265f;

// The switch in icon() has no default, so a value added here draws nothing until it gets a case
// there.
enum class Icon { play, pause, restart, home, trophy, upload, info, question, star, podium, speaker, mute, right, left };

// Distance to an arc of radius rad from angle a0 to a1 (radians, a0 < a1), half-width w.
float sd_arc(float x, float y, float cx, float cy, float rad, float w, float a0, float a1) {
    // atan2 gives an angle from -pi to pi, and the loop adds whole turns until it reaches a0. With
    // a0 = -0.25 pi and a1 = 1.3 pi, a point at -0.8 pi becomes 1.2 pi and lies on the sweep,
    // while one at -0.6 pi becomes 1.4 pi and falls in the gap. The angle is raised but not
    // lowered, so a0 must not be below -pi.
    float a = std::atan2(y - cy, x - cx);
    while (a < a0) a += 2 * pi;
    if (a <= a1) return std::abs(len(x - cx, y - cy) - rad) - w;
    // In the gap the nearest part of the stroke is one of its two end points. Taking w off the
    // distance to the nearer one gives the arc round caps.
    const float d0 = len(x - cx - rad * std::cos(a0), y - cy - rad * std::sin(a0));
    const float d1 = len(x - cx - rad * std::cos(a1), y - cy - rad * std::sin(a1));
    return std::min(d0, d1) - w;
}

void arc(Raster& r, float cx, float cy, float rad, float w, float a0, float a1, Rgba c) {
    // The bounds enclose the full circle whatever the sweep, so no angle can push the stroke
    // outside them.
    r.fill({cx - rad - w, cy - rad - w, cx + rad + w, cy + rad + w},
           [=](float x, float y) { return sd_arc(x, y, cx, cy, rad, w, a0, a1); }, c);
}

void rounded_polygon(Raster& r, const std::vector<Vec>& p, float round, Rgba c) {
    // Taking round off the distance moves the edge outwards, so the shape ends up larger than its
    // points by round and its corners become arcs. The bounds must grow with it or the border
    // would be cut off.
    r.fill(polygon_bounds(p, round + 1), [&](float x, float y) { return sd_polygon(x, y, p) - round; }, c);
}

// Icons fill a box of half-size s around (cx, cy).
void icon(Raster& r, Icon k, float cx, float cy, float s, Rgba c) {
    // Measures are fractions of s, and y grows downwards, so cy minus something is higher on the
    // button. Positive angles therefore turn clockwise on screen.
    switch (k) {
        case Icon::play:
            rounded_polygon(r, {{cx - s * 0.45f, cy - s * 0.62f}, {cx + s * 0.68f, cy}, {cx - s * 0.45f, cy + s * 0.62f}}, s * 0.1f, c);
            break;
        case Icon::pause:
            round_rect(r, cx - s * 0.5f, cy - s * 0.6f, cx - s * 0.14f, cy + s * 0.6f, s * 0.1f, c);
            round_rect(r, cx + s * 0.14f, cy - s * 0.6f, cx + s * 0.5f, cy + s * 0.6f, s * 0.1f, c);
            break;
        case Icon::restart: {
            // The stroke runs from -45 to 234 degrees, which leaves an 81 degree gap around the
            // top for the arrowhead.
            const float a0 = -0.25f * pi, a1 = 1.3f * pi;
            arc(r, cx, cy, s * 0.5f, s * 0.13f, a0, a1, c);
            const Vec e{cx + s * 0.5f * std::cos(a0), cy + s * 0.5f * std::sin(a0)};
            // dir is the tangent at the a0 end, pointing away from the stroke into the gap, and
            // nrm points outwards from the centre. At -45 degrees dir is about (-0.71, -0.71), up
            // and to the left, so the arrow turns anticlockwise. The head's base lies 0.08 s back
            // along the stroke, so the two overlap without a seam.
            const Vec dir{std::sin(a0), -std::cos(a0)}, nrm{std::cos(a0), std::sin(a0)};
            rounded_polygon(r, {{e.x + dir.x * s * 0.3f, e.y + dir.y * s * 0.3f},
                                {e.x + nrm.x * s * 0.3f - dir.x * s * 0.08f, e.y + nrm.y * s * 0.3f - dir.y * s * 0.08f},
                                {e.x - nrm.x * s * 0.3f - dir.x * s * 0.08f, e.y - nrm.y * s * 0.3f - dir.y * s * 0.08f}},
                            s * 0.04f, c);
            break;
        }
        case Icon::home:
            rounded_polygon(r, {{cx, cy - s * 0.7f}, {cx + s * 0.72f, cy - s * 0.02f}, {cx - s * 0.72f, cy - s * 0.02f}}, s * 0.06f, c);
            // The walls start at -0.15 s, above the roof's lower edge at -0.02 s, so the two
            // shapes overlap and join as one.
            round_rect(r, cx - s * 0.48f, cy - s * 0.15f, cx + s * 0.48f, cy + s * 0.62f, s * 0.06f, c);
            round_rect(r, cx + s * 0.26f, cy - s * 0.6f, cx + s * 0.44f, cy - s * 0.2f, s * 0.03f, c);
            break;
        case Icon::trophy:
            r.fill({cx - s * 0.5f, cy - s * 0.65f, cx + s * 0.5f, cy + s * 0.2f},
                   [=](float x, float y) {
                       // The larger of two distances is the intersection of two shapes. Here it
                       // keeps the part of the ellipse below its own centre line, which makes a
                       // bowl with a flat rim at -0.62 s and its bottom at 0.18 s.
                       return std::max(sd_ellipse(x, y, cx, cy - s * 0.62f, s * 0.46f, s * 0.8f), cy - s * 0.62f - y);
                   },
                   c);
            // The handles mirror each other. Mirroring turns an angle a into pi - a, so 1.6 pi
            // becomes -0.6 pi and 0.5 pi stays; the ends then swap places because sd_arc needs a0
            // below a1.
            arc(r, cx - s * 0.46f, cy - s * 0.32f, s * 0.2f, s * 0.07f, 0.5f * pi, 1.6f * pi, c);
            arc(r, cx + s * 0.46f, cy - s * 0.32f, s * 0.2f, s * 0.07f, -0.6f * pi, 0.5f * pi, c);
            round_rect(r, cx - s * 0.08f, cy + s * 0.1f, cx + s * 0.08f, cy + s * 0.45f, s * 0.02f, c);
            round_rect(r, cx - s * 0.34f, cy + s * 0.42f, cx + s * 0.34f, cy + s * 0.62f, s * 0.06f, c);
            break;
        case Icon::upload:
            rounded_polygon(r, {{cx, cy - s * 0.72f}, {cx + s * 0.42f, cy - s * 0.22f}, {cx - s * 0.42f, cy - s * 0.22f}}, s * 0.05f, c);
            round_rect(r, cx - s * 0.13f, cy - s * 0.3f, cx + s * 0.13f, cy + s * 0.25f, s * 0.04f, c);
            segment(r, {cx - s * 0.6f, cy + s * 0.18f}, {cx - s * 0.6f, cy + s * 0.56f}, s * 0.1f, c);
            segment(r, {cx + s * 0.6f, cy + s * 0.18f}, {cx + s * 0.6f, cy + s * 0.56f}, s * 0.1f, c);
            segment(r, {cx - s * 0.6f, cy + s * 0.56f}, {cx + s * 0.6f, cy + s * 0.56f}, s * 0.1f, c);
            break;
        case Icon::info:
            circle(r, cx, cy - s * 0.48f, s * 0.14f, c);
            round_rect(r, cx - s * 0.12f, cy - s * 0.22f, cx + s * 0.12f, cy + s * 0.62f, s * 0.1f, c);
            round_rect(r, cx - s * 0.28f, cy - s * 0.22f, cx + s * 0.05f, cy - s * 0.06f, s * 0.06f, c);
            round_rect(r, cx - s * 0.3f, cy + s * 0.46f, cx + s * 0.3f, cy + s * 0.62f, s * 0.07f, c);
            break;
        case Icon::question: {
            TextStyle st;
            // Equal top and bottom colours and no outline, gloss or shadow make the letter a flat
            // shape in c, like the other icons. This matters because round_button also draws the
            // icon as its own dark shadow.
            st.top = st.bottom = c, st.outline_width = 0, st.gloss = 0, st.shadow_dy = 0;
            draw_text_centred(r, "?", cx, cy, s * 1.7f, st);
            break;
        }
        case Icon::star: rounded_polygon(r, star_points(cx, cy + s * 0.06f, s * 0.72f, s * 0.3f, 5), s * 0.05f, c); break;
        case Icon::podium:
            round_rect(r, cx - s * 0.22f, cy - s * 0.2f, cx + s * 0.22f, cy + s * 0.62f, s * 0.05f, c);
            round_rect(r, cx - s * 0.7f, cy + s * 0.08f, cx - s * 0.27f, cy + s * 0.62f, s * 0.05f, c);
            round_rect(r, cx + s * 0.27f, cy + s * 0.24f, cx + s * 0.7f, cy + s * 0.62f, s * 0.05f, c);
            rounded_polygon(r, star_points(cx, cy - s * 0.5f, s * 0.26f, s * 0.11f, 5), s * 0.02f, c);
            break;
        case Icon::speaker:
        case Icon::mute:
            // The box and cone are common to both sound icons. Only what stands to the right
            // differs: two waves opening 54 degrees up and down, or a cross.
            round_rect(r, cx - s * 0.66f, cy - s * 0.2f, cx - s * 0.34f, cy + s * 0.2f, s * 0.05f, c);
            rounded_polygon(r, {{cx - s * 0.42f, cy - s * 0.2f}, {cx, cy - s * 0.56f}, {cx, cy + s * 0.56f}, {cx - s * 0.42f, cy + s * 0.2f}}, s * 0.04f, c);
            if (k == Icon::speaker) {
                arc(r, cx + s * 0.02f, cy, s * 0.3f, s * 0.07f, -0.3f * pi, 0.3f * pi, c);
                arc(r, cx + s * 0.02f, cy, s * 0.56f, s * 0.07f, -0.3f * pi, 0.3f * pi, c);
            } else {
                segment(r, {cx + s * 0.2f, cy - s * 0.26f}, {cx + s * 0.68f, cy + s * 0.26f}, s * 0.09f, c);
                segment(r, {cx + s * 0.2f, cy + s * 0.26f}, {cx + s * 0.68f, cy - s * 0.26f}, s * 0.09f, c);
            }
            break;
        case Icon::right:
        case Icon::left: {
            // Only the head needs the sign, since the shaft is symmetric about cx.
            const float d = k == Icon::right ? 1.f : -1.f;
            round_rect(r, cx - s * 0.6f, cy - s * 0.15f, cx + s * 0.6f, cy + s * 0.15f, s * 0.08f, c);
            const std::vector<Vec> head{{cx + d * s * 0.7f, cy}, {cx + d * s * 0.05f, cy - s * 0.55f}, {cx + d * s * 0.05f, cy + s * 0.55f}};
            rounded_polygon(r, head, s * 0.06f, c);
            break;
        }
    }
}

// One row per button sprite. The size is not kept here: draw_button_family takes it from the
// sprite's width. The first row that matches a sprite is used.
struct Button {
    Sprite sprite;
    Icon icon0, icon1;  // icon of frame 0, and of frame 1 when it differs (the sound toggle)
    // The base tone, from which round_button derives the gradient, the edge line and the icon's
    // shadow. The sound toggle's frame 1 replaces it with grey.
    Rgba colour;
};
const Button buttons[] = {
    {Sprite::spr_pause, Icon::pause, Icon::pause, rgb(40, 150, 240)},
    {Sprite::spr_pause2, Icon::play, Icon::play, rgb(40, 190, 90)},
    {Sprite::spr_restart, Icon::restart, Icon::restart, rgb(50, 190, 80)},
    {Sprite::spr_hi_score_mini_button, Icon::trophy, Icon::trophy, rgb(245, 170, 20)},
    {Sprite::spr_main_button, Icon::home, Icon::home, rgb(40, 140, 240)},
    {Sprite::spr_submmit_hi_score_button, Icon::upload, Icon::upload, rgb(150, 80, 230)},
    {Sprite::spr_play_button, Icon::play, Icon::play, rgb(255, 110, 40)},
    {Sprite::spr_information_button, Icon::info, Icon::info, rgb(20, 180, 190)},
    {Sprite::spr_tutorial_button, Icon::question, Icon::question, rgb(150, 90, 235)},
    {Sprite::spr_hi_score_button, Icon::trophy, Icon::trophy, rgb(245, 170, 20)},
    {Sprite::spr_rate_button, Icon::star, Icon::star, rgb(240, 70, 110)},
    {Sprite::spr_share_button, Icon::podium, Icon::podium, rgb(40, 140, 240)},
    {Sprite::spr_sound_controller_on, Icon::speaker, Icon::mute, rgb(20, 180, 190)},
    {Sprite::spr_forward_button, Icon::right, Icon::right, rgb(50, 190, 80)},
    {Sprite::spr_back_button, Icon::left, Icon::left, rgb(240, 90, 60)},
};

void round_button(Raster& r, float size, Rgba colour, Icon ic, bool pressed) {
    const float c = size / 2, rad = size * 0.44f, sink = pressed ? size * 0.025f : 0;
    const Rgba body = pressed ? darken(colour, 0.22f) : colour;
    // The shadow stays put while the rest sinks. At size 100 it reaches down to 98.5 and the
    // resting rim to 97.5, so a thin crescent shows; the pressed rim reaches 100 and covers it.
    circle(r, c, c + size * 0.035f, rad + size * 0.01f, rgb(0, 10, 30, pressed ? 0.25f : 0.35f));
    circle(r, c, c + sink, rad + size * 0.035f, rgb(255, 255, 255));
    r.fill({c - rad, c + sink - rad, c + rad, c + sink + rad}, [=](float x, float y) { return sd_circle(x, y, c, c + sink, rad); },
           [=](float, float y) {
               // Runs from 0 at the top of the disc to 1 at its bottom, measured from the sunk
               // centre so that the shading moves with the button.
               const float t = clamp01((y - (c + sink - rad)) / (2 * rad));
               return mix(lighten(body, 0.3f), darken(body, 0.25f), t);
           });
    ring(r, c, c + sink, rad - size * 0.004f, size * 0.006f, with_alpha(darken(body, 0.45f), 0.7f));
    // Gloss over the upper half.
    const float gy = c + sink - rad * 0.45f;
    // The ellipse spans from 0.93 rad above the disc's centre to 0.03 rad below it and stays
    // inside the disc. Its white is strongest at the top and fades to nothing at the lower edge,
    // so no line shows where it ends.
    r.fill({c - rad, c + sink - rad, c + rad, gy + rad * 0.5f},
           [=](float x, float y) { return sd_ellipse(x, y, c, gy, rad * 0.78f, rad * 0.48f); },
           [=](float, float y) { return rgb(255, 255, 255, (pressed ? 0.18f : 0.32f) * (1 - clamp01((y - gy + rad * 0.48f) / (rad * 0.96f)))); });
    const float s = rad * 0.62f;
    // The same icon twice: a dark, half-transparent copy 2% of size lower, then the white one over
    // it. Swapping the calls would lay the shadow on top of the icon.
    icon(r, ic, c, c + sink + size * 0.02f, s, with_alpha(darken(body, 0.6f), 0.5f));
    icon(r, ic, c, c + sink, s, rgb(255, 255, 255));
}

// The share button's iOS look: a rounded square in the platform's light style.
void ios_button(Raster& r, float size) {
    const float m = size * 0.08f;
    round_rect(r, m, m + size * 0.03f, size - m, size - m + size * 0.03f, size * 0.22f, rgb(0, 0, 0, 0.3f));
    gradient_round_rect(r, m, m, size - m, size - m, size * 0.22f, rgb(255, 255, 255), rgb(214, 220, 232));
    for (int i = 0; i < 3; ++i) {
        // Gives -90, 30 and 150 degrees: top, lower right and lower left. The discs have radius
        // 0.2 of size but sit only 0.12 from the centre, so they overlap, and their 0.85 alpha
        // lets the colours blend there.
        const float a = (static_cast<float>(i) * 120 - 90) * pi / 180;
        static const Rgba cols[] = {rgb(255, 70, 110, 0.85f), rgb(60, 200, 120, 0.85f), rgb(70, 130, 255, 0.85f)};
        circle(r, size / 2 + size * 0.12f * std::cos(a), size / 2 + size * 0.12f * std::sin(a), size * 0.2f, cols[i]);
    }
    icon(r, Icon::podium, size / 2, size / 2 + size * 0.02f, size * 0.2f, rgb(255, 255, 255));
}

}  // namespace

// Returns true once the sprite is found and drawn, and false with the raster untouched when it has
// no row in the table. The frame is not checked: one without a look of its own gets the frame 0
// look.
bool draw_button_family(Raster& r, Sprite s, int frame) {
    for (const Button& b : buttons) {
        if (b.sprite != s) continue;
        const float size = static_cast<float>(sprite_info(s).width);
        // The comma draws first and then yields true. This test must come before round_button,
        // which would give frame 2 the ordinary resting look.
        if (s == Sprite::spr_share_button && frame == 2) return ios_button(r, size), true;
        // Frame 1 of the sound toggle means "off", not "held down", so it keeps its height and
        // shows the mute icon on grey instead.
        const bool pressed = frame == 1 && s != Sprite::spr_sound_controller_on;
        round_button(r, size, frame == 1 && s == Sprite::spr_sound_controller_on ? rgb(130, 140, 155) : b.colour,
                     frame == 1 ? b.icon1 : b.icon0, pressed);
        return true;
    }
    return false;
}

}  // namespace plk::art
