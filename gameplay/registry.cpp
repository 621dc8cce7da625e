/*
 * Ties the kinds of a run to the classes that implement them, so that gameplay code can create an
 * entity by naming its kind. The growing bubbles share one class and differ by table row; the
 * other kinds here have a class each.
 */
#include "gameplay/registry.hpp"

#include "gameplay/bubbles.hpp"
#include "gameplay/controller.hpp"
#include "gameplay/countdown.hpp"
#include "gameplay/game_over.hpp"
#include "gameplay/pause.hpp"
#include "game/persistent.hpp"
#include "gameplay/pop_burst.hpp"
#include "gameplay/specials.hpp"

namespace plk {

void register_gameplay_kinds(Game& g) {
    g.add_factory(Kind::persistent, kind_of<Persistent>());
    g.add_factory(Kind::controller, kind_of<Controller>());
    for (const BubbleKind& b : bubble_kinds) {
        // The factory outlives this loop, so it keeps a pointer to the row itself, which lies in a
        // table of static storage.
        const BubbleKind* type = &b;
        g.add_factory(b.kind, [type] { return std::make_unique<GrowingBubble>(*type); });
    }
    g.add_factory(Kind::life_bubble, kind_of<LifeBubble>());
    g.add_factory(Kind::bomb, kind_of<Bomb>());
    g.add_factory(Kind::bomb_detonator, kind_of<BombDetonator>());
    g.add_factory(Kind::bomb_detonator_icon, kind_of<BombDetonatorIcon>());
    g.add_factory(Kind::pop_burst, kind_of<PopBurst>());
    g.add_factory(Kind::explosion_bomb, kind_of<ExplosionBomb>());
    g.add_factory(Kind::counter_controller, kind_of<CounterController>());
    g.add_factory(Kind::numbers, kind_of<Numbers>());
    g.add_factory(Kind::explosion_g_o, kind_of<ExplosionGO>());
    g.add_factory(Kind::game_over, kind_of<GameOver>());
    g.add_factory(Kind::game_over_tittle, kind_of<GameOverTittle>());
    g.add_factory(Kind::draw_score, kind_of<DrawScore>());
    g.add_factory(Kind::pause, kind_of<PauseButton>());
    // `game_pause` casts what this kind creates to PauseOverlay unchecked, so the pairing must
    // hold; `particles` relies on PopBurst likewise.
    g.add_factory(Kind::sys_pause, kind_of<PauseOverlay>());
    g.add_factory(Kind::pause2, kind_of<ResumeButton>());
}

}  // namespace plk
