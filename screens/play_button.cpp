#include "screens/play_button.hpp"

#include "game/persistent.hpp"
#include "game/sound.hpp"
#include "game/shared_kinds.hpp"
#include "screens/button_fade.hpp"
#include "screens/menu_buttons.hpp"

namespace plk {

void PlayButton::on_create() {
    image_index = 0;
    image_speed = 0;
    touch = 0;
}

void PlayButton::on_press() {
    if (touch != 0) return;
    Game& g = game();
    Persistent& p = per();
    p.play = 1;
    // A run that set no new best may have come back to the title without a fade, which is what
    // normally clears the mark; the run begun here must not inherit it.
    p.newscore = 0;
    image_index = 1;
    p.bubbles = 0;
    play_sound(g, Sound::snd_buttons_sounds);
    g.each(Kind::title, [](Entity& logo) {
        logo.animate_move(238, 235, -288, 225, 15, Curve::slide, 0);
    });
    for (const MenuMember& m : menu_members)
        g.each_as<MenuButton>(m.kind, [](MenuButton& b) { b.destroybutton = 1; });
    g.each_as<Dismissible>(Kind::sound_controller_on, [](Dismissible& t) { t.destroybutton = 1; });
    touch = 1;
    start_countdown(g);
}

void PlayButton::on_end_step() {
    if (!fade_after_press(*this)) return;
    Game& g = game();
    g.create(Kind::pause, pause_button_x, pause_button_y);
    g.create(Kind::controller, 0, 0);
    g.unfreeze_kind(Kind::bubble);
    g.remove(*this);
}

void PlayButton::on_remove() {
    game().each(Kind::tittle_background, [](Entity& bg) {
        bg.animate_move(0, 0, 0, -800, 15, Curve::slide, 0);
    });
}

}  // namespace plk
