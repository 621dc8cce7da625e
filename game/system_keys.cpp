#include "game/system_keys.hpp"

#include "game/persistent.hpp"

namespace plk {

// The overlay may be frozen with the rest (a pause over the game-over hand-over), so look at
// every entity, not only the active ones.
bool paused(const Game& g) {
    for (const Entity* e : g.all())
        if (e->kind() == Kind::sys_pause) return true;
    return false;
}

bool run_under_way(const Game& g) {
    if (!g.exists(Kind::controller) || g.exists(Kind::explosion_g_o) || g.exists(Kind::game_over)) return false;
    const Entity* p = g.first(Kind::persistent);
    return (p && static_cast<const Persistent&>(*p).start == 1) || g.exists(Kind::counter_controller);
}

bool can_pause(const Game& g) { return !paused(g) && g.exists(Kind::pause); }

bool unattended_run(const Game& g) { return run_under_way(g) && !paused(g) && !g.exists(Kind::pause); }

bool keeps_screen_awake(const Game& g) { return !paused(g) && run_under_way(g); }

SystemBack system_back(const Game& g) {
    if (g.exists(Kind::back_button)) return SystemBack::backspace;
    if (can_pause(g)) return SystemBack::pause;
    if (paused(g) || run_under_way(g)) return SystemBack::ignore;
    const Entity* p = g.first(Kind::persistent);
    const bool title_menu = g.exists(Kind::play_button) && p && static_cast<const Persistent&>(*p).play == 0;
    if (title_menu || g.exists(Kind::publisher) || g.scene() == Scene::room6) return SystemBack::leave;
    return SystemBack::ignore;
}

}  // namespace plk
