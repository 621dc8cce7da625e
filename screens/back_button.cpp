/*
 * A press or key only marks the button; its end steps then run the fade, and the last one requests
 * the title and removes the button.
 */
#include "screens/back_button.hpp"

#include "game/sound.hpp"
#include "screens/button_fade.hpp"
#include "screens/scene_flow.hpp"

namespace plk {

void BackButton::on_create() {
    animate_scale(0.2, 0.2, 0.4, 0.4, 20, Curve::pop);
    image_index = 0;
    image_speed = 0;
    touch = 0;
}

void BackButton::on_press() { take_press(); }

void BackButton::on_key(Key k) {
    if (k == Key::backspace || k == Key::escape) take_press();
}

void BackButton::take_press() {
    if (touch != 0) return;
    touch = 1;
    // Showing frame 1 starts the fade, since fade_after_press lowers the opacity only on that
    // frame.
    image_index = 1;
    play_sound(game(), Sound::snd_buttons_sounds);
}

void BackButton::on_end_step() {
    if (!fade_after_press(*this)) return;
    request_scene(game(), SceneCode::title);
    game().remove(*this);
}

}  // namespace plk
