/*
 * Flips the persistent `soundonoff` setting on a tap and starts or stops the music to match; each
 * step then derives the frame from that setting.
 */
#include "presentation/sound_toggle.hpp"

#include "game/persistent.hpp"
#include "game/sound.hpp"

namespace plk {

void SoundToggle::on_create() {
    image_speed = 0;
    destroybutton = 0;
    animate_scale(0.2, 0.2, 0.6, 0.6, 20, Curve::pop);
}

void SoundToggle::on_step() {
    if (destroybutton == 1) {
        image_alpha -= 0.1;
        if (image_alpha < 0) game().remove(*this);
    }
    image_index = per().soundonoff == 1 ? 0 : 1;
}

void SoundToggle::on_press() {
    Game& g = game();
    if (per().soundonoff == 1) {
        per().soundonoff = 0;
        image_index = 1;
        music_stop(g);
        return;
    }
    per().soundonoff = 1;
    image_index = 0;
    music_start(g);
    // Comes after the setting is on; the switch-off branch returns without this sound.
    play_sound(g, Sound::snd_buttons_sounds);
}

}  // namespace plk
