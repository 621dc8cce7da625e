#include "gameplay/bubbles.hpp"
#include "gameplay/controller.hpp"
#include "gameplay/countdown.hpp"
#include "game/depths.hpp"
#include "gameplay/game_over.hpp"
#include "gameplay/pause.hpp"
#include "game/persistent.hpp"
#include "gameplay/pop_burst.hpp"
#include "gameplay/specials.hpp"

namespace plk {

void register_gameplay_kinds(Game& g) {
    g.register_kind(Kind::persistent, kind_of<Persistent>(Sprite::none, depth::field, true));
    g.register_kind(Kind::controller, kind_of<Controller>(Sprite::none, depth::field));
    for (const BubbleKind& b : bubble_kinds) {
        const BubbleKind* type = &b;
        g.register_kind(b.kind, {[type] { return std::make_unique<GrowingBubble>(*type); }, b.sprite, depth::field, false});
    }
    g.register_kind(Kind::life_bubble, kind_of<LifeBubble>(Sprite::spr_life_bubble, depth::field));
    g.register_kind(Kind::bomb, kind_of<Bomb>(Sprite::spr_bomb, depth::field));
    g.register_kind(Kind::bomb_detonator, kind_of<BombDetonator>(Sprite::spr_bomb_detonator, depth::field));
    g.register_kind(Kind::bomb_detonator_icon, kind_of<BombDetonatorIcon>(Sprite::spr_bomb_detonator_icon, depth::icon));
    // A pending respawn is invisible: it has no image.
    g.register_kind(Kind::pop_burst, kind_of<PopBurst>(Sprite::none, depth::field));
    g.register_kind(Kind::explosion_bomb, kind_of<ExplosionBomb>(Sprite::spr_explosion_bomb, depth::field));
    g.register_kind(Kind::counter_controller, kind_of<CounterController>(Sprite::spr_counter, depth::countdown));
    g.register_kind(Kind::numbers, kind_of<Numbers>(Sprite::spr_numbers, depth::countdown));
    g.register_kind(Kind::explosion_g_o, kind_of<ExplosionGO>(Sprite::spr_explosion_g_o, depth::explosion_g_o));
    g.register_kind(Kind::game_over, kind_of<GameOver>(Sprite::spr_game_over, depth::panel));
    g.register_kind(Kind::game_over_tittle, kind_of<GameOverTittle>(Sprite::spr_game_over_tittle, depth::panel_title));
    g.register_kind(Kind::draw_score, kind_of<DrawScore>(Sprite::none, depth::score_card));
    g.register_kind(Kind::pause, kind_of<PauseButton>(Sprite::spr_pause, depth::pause_button));
    g.register_kind(Kind::sys_pause, kind_of<PauseOverlay>(Sprite::none, depth::pause_still));
    g.register_kind(Kind::pause2, kind_of<ResumeButton>(Sprite::spr_pause2, depth::pause_panel));
}

}  // namespace plk
