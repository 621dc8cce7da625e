/*
 * Splits a scene change between two entities that hand over at full cover. The request leaves its
 * code in choose_action, and the fade-out reads it on creation, so a second request during the
 * cover replaces the first. The swap itself therefore happens behind an opaque view.
 */
#include "screens/fades.hpp"

#include <array>
#include <string_view>

#include "game/persistent.hpp"
#include "screens/scene_flow.hpp"

namespace plk {
void perform_scene_change(Game& g, SceneCode code) {
    if (code == SceneCode::restart) {
        g.restart_scene();
        return;
    }
    if (const std::optional<Scene> to = destination(code)) g.goto_scene(*to);
}

void request_scene(Game& g, SceneCode code, double fadeamount) {
    g.per().choose_action = code;
    // Set after the creation, because on_create puts fadeamount back to 0.1.
    static_cast<FadeIn&>(g.create(Kind::fade_in, 0, 0)).fadeamount = fadeamount;
}

void FadeIn::on_create() {
    image_alpha = 0;
    image_speed = 0;
    fadeamount = 0.1;
}

void FadeIn::on_end_step() {
    image_alpha += fadeamount;
    // Exactly 1 after ten steps of 0.1 is not yet complete: the cover completes on the 11th.
    if (image_alpha > 1) {
        Game& g = game();
        g.create(Kind::fade_out, 0, 0);
        g.remove(*this);
        st().score = 0;
    }
}

void FadeOut::on_create() {
    image_alpha = 1;
    image_speed = 0;
    // The cover's rate is not passed on: the splash covers at 0.03 a step and still uncovers at
    // 0.1.
    fadeamount = 0.1;
    perform_scene_change(game(), per().choose_action);
}

void FadeOut::on_end_step() {
    image_alpha -= fadeamount;
    if (image_alpha < 0) {
        game().remove(*this);
        per().choose_action = SceneCode::none;
        per().newscore = 0;
    }
}

}  // namespace plk
