/*
 * Runs the title scenery from entity callbacks: creation sets the starting state, step events
 * change it and draw events paint it. The three classes share no state with each other. The
 * background also acts on the field, freezing the plain bubbles until the play button unfreezes
 * them.
 */
#include "screens/title.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "game/effects.hpp"
#include "runtime/canvas.hpp"

namespace plk {
namespace {

// The scenes in which the background serves as a darkened backdrop for a menu screen.
constexpr std::array<Scene, 3> dark_scenes{Scene::info_room, Scene::hiscore_room, Scene::tutorial_room};

}  // namespace

void TittleBackground::on_create() {
    image_speed = 0;
    game().freeze_kind(Kind::bubble);
}

void TittleBackground::on_draw(Canvas& c) {
    draw_self(c);
    // The scene is optional; without one, the background is drawn undarkened.
    const std::optional<Scene> scene = game().scene();
    if (scene && std::find(dark_scenes.begin(), dark_scenes.end(), *scene) != dark_scenes.end())
        c.draw_sprite(Sprite::spr_dark_layer, 0, 0, 0, 1, 1, 0, black, 0.6);
}

void TittleBackground::on_user(int k) {
    if (k == 0) game().remove(*this);
}

void TitleLogo::on_create() {
    image_speed = 0;
    scale = 1;
    xscale = 1;
    yscale = 1;
}

void TitleLogo::on_end_step() {
    // In the frame that passes 1.03 the growth and the shrink cancel.
    if (scale == 1) {
        xscale += 0.001;
        yscale += 0.001;
    }
    // At 0.001 an end step, each half of the pulse lasts about 30 steps. Only xscale is tested,
    // which is enough because yscale starts equal and changes by the same amounts.
    if (xscale > 1.03) scale = 0;
    if (scale == 0) {
        xscale -= 0.001;
        yscale -= 0.001;
    }
    if (xscale < 1) scale = 1;
}

void TitleLogo::on_draw(Canvas& c) { shadow(c, *this); }

void TitleLogo::on_user(int k) {
    if (k == 0) game().remove(*this);
}

void TitleBubble::on_create() {
    Random& r = game().fx_random();
    // One draw serves both axes, so the bubble keeps its proportions.
    const double s = r.real(0.2, 1);
    xscale = s;
    yscale = s;
    image_speed = 0;
    set_motion(2, 270);
    // The cap is at least 2, so it never slows the starting speed.
    maxspeed = r.whole(2, 5);
}

void TitleBubble::on_step() {
    if (speed() > maxspeed) set_speed(maxspeed);
    if (y > 840) game().remove(*this);
}

}  // namespace plk
