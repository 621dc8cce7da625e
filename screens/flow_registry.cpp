// Kinds of the scene flow and the title screen, and the scenes' start actions.
#include "game/persistent.hpp"
#include "game/depths.hpp"
#include "game/sound.hpp"
#include "game/shared_kinds.hpp"
#include "screens/fades.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/play_button.hpp"
#include "screens/registry.hpp"
#include "screens/scene_flow.hpp"
#include "screens/splash.hpp"
#include "screens/title.hpp"

namespace plk {
void register_flow_kinds(Game& g) {
    g.register_kind(Kind::fade_in, kind_of<FadeIn>(Sprite::spr_fade, depth::fade));
    // Outlives the change it performs, to uncover the new scene.
    g.register_kind(Kind::fade_out, kind_of<FadeOut>(Sprite::spr_fade, depth::fade, true));
    g.register_kind(Kind::publisher, kind_of<Publisher>(Sprite::spr_publisher, depth::splash));
    g.register_kind(Kind::tittle_background,
                    kind_of<TittleBackground>(Sprite::spr_tittle_background, depth::title_background));
    g.register_kind(Kind::title, kind_of<TitleLogo>(Sprite::spr_title, depth::logo));
    g.register_kind(Kind::title_bubble, kind_of<TitleBubble>(Sprite::spr_title_bubble, depth::title_bubble));
    g.register_kind(Kind::play_button, kind_of<PlayButton>(Sprite::spr_play_button, depth::menu_button));
    for (const MenuMember& m : menu_members) {
        const MenuMember* member = &m;
        g.register_kind(m.kind, {[member] { return std::make_unique<MenuButton>(*member); }, m.sprite,
                                 depth::menu_button, false});
    }
}

void add_flow_start_actions(Game& g) {
    // Once the settings file is read, straight on, without a fade.
    g.add_start_action("room6", [](Game& g) { g.next_scene(); });
    g.add_start_action("room4", [](Game& g) {
        g.per().bubbles = 1;
        music_gain(g, 1);
        g.services().ads_load();
    });
    g.add_start_action("room5", [](Game& g) {
        Persistent& p = g.per();
        p.bubbles = 0;
        // The run begun here must not show a new-best mark left by an earlier run.
        p.newscore = 0;
        music_gain(g, 1);
        start_countdown(g);
        g.services().ads_load();
    });
}

}  // namespace plk
