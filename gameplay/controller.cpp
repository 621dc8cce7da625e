#include "gameplay/controller.hpp"

#include "game/persistent.hpp"
#include "gameplay/pause.hpp"

namespace plk {

void freeze_field(Game& g) {
    for (Kind k : field_kinds) g.freeze_kind(k);
}

void keep_best(Game& g) {
    if (g.st.score > g.st.hscore) {
        g.per().newscore = 1;
        g.st.hscore = g.st.score;
    }
}

void Controller::on_create() {
    st().score = 0;
    st().health = 50;
    bombcounter = 0;
}

void Controller::on_end_step() {
    Game& g = game();
    // A bomb tapped in this frame's step phase may already have ended the run while a burst of
    // the previous frame left health at 0; a second ending would bring a second panel and a
    // second name entry.
    const bool ended = g.exists(Kind::explosion_g_o) || g.exists(Kind::game_over);
    if (st().health <= 0 && !ended) {
        keep_best(g);
        freeze_field(g);
        g.create(Kind::game_over, 320, 0);
        g.remove(*this);
    }
    // Runs in the frame that ended the run as well.
    if (bombcounter > 5 && !g.exists(Kind::bomb_detonator_icon))
        g.create(Kind::bomb_detonator_icon, 419, 71);
}

void Controller::on_key(Key k) {
    if (pauses(k)) press_pause_button(game());
}

void Controller::on_window_lost() { press_pause_button(game()); }

}  // namespace plk
