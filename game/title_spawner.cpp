/*
 * Drops pairs of title bubbles from random points above the top edge while `bubbles` is 1, timed
 * by a countdown kept in Persistent.
 */
#include "game/title_spawner.hpp"

#include "game/persistent.hpp"

namespace plk {
namespace {

void spawn_pair(Game& g) {
    for (int i = 0; i < 2; ++i) {
        Random& r = g.fx_random();
        const double x = r.real(10, 460);
        const double y = r.real(-288, -64);
        g.create(Kind::title_bubble, x, y);
    }
}

}  // namespace

void start_title_bubbles(Persistent& p) {
    spawn_pair(p.game());
    p.contador = 2;
}

void run_title_bubbles(Persistent& p) {
    Game& g = p.game();
    if (p.bubbles == 1) {
        // The call that takes it below 0 spawns: from 2 that is the third call, from 50 the 51st.
        --p.contador;
        if (p.contador < 0) {
            spawn_pair(g);
            p.contador = g.fx_random().whole(50, 100);
        }
        return;
    }
    g.each(Kind::title_bubble, [&](Entity& b) { g.remove(b); });
}

}  // namespace plk
