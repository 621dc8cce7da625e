#include "gameplay/bubbles.hpp"

#include "game/persistent.hpp"
#include "gameplay/pop_burst.hpp"
#include "game/shared_kinds.hpp"
#include "game/sound.hpp"

namespace plk {

void GrowingBubble::on_create() {
    xscale = yscale = type.start_scale;
    image_speed = 0;
    image_index = game().random().pick(row_for(armour_table, st().score));
}

void GrowingBubble::on_end_step() {
    Game& g = game();
    if (type.grows_before_start || per().start == 1) {
        xscale += g.random().pick(row_for(growth_table, st().score));
        yscale = xscale;
        // Armour never protects against a burst.
        if (xscale > 1) {
            g.remove(*this);
            st().health -= 1;
            particles(g, type.colour, x, y);
            play_sound(g, Sound::snd_bubble_pop_bad);
            feel(g, Feel::burst);
        }
        audio_sfx_gain(g, bubble_sfxgain);
    }
    if (removed() || per().start != 1 || !pointer_pressed_on(*this)) return;

    if (armour() == 0) {
        audio_sfx_play(g, Sound::snd_pop, 1);
        g.remove(*this);
        st().score += type.points;
        particles(g, type.colour, x, y);
        make_label(g, x, y, type.label_code);
        return;
    }
    // The layer's jolt starts from this frame's scale and settles back on it, so growth made
    // while it runs is lost.
    const double s = xscale;
    animate_scale(s + 0.2, s + 0.2, s, s, 20, Curve::pop);
    image_index = armour() - 1;
    impact_flash(g, white, x, y, s * 1.3);  // the broken layer flashes off
    audio_sfx_play(g, Sound::snd_armour_hit, 1);
}

}  // namespace plk
