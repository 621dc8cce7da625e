// Kinds of the scene flow and the title screen, and the scenes' start actions.
#include "game/persistent.hpp"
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
    g.add_factory(Kind::fade_in, kind_of<FadeIn>());
    g.add_factory(Kind::fade_out, kind_of<FadeOut>());
    g.add_factory(Kind::publisher, kind_of<Publisher>());
    g.add_factory(Kind::tittle_background, kind_of<TittleBackground>());
    g.add_factory(Kind::title, kind_of<TitleLogo>());
    g.add_factory(Kind::title_bubble, kind_of<TitleBubble>());
    g.add_factory(Kind::play_button, kind_of<PlayButton>());
    for (const MenuMember& m : menu_members) {
        const MenuMember* member = &m;
        g.add_factory(m.kind, [member] { return std::make_unique<MenuButton>(*member); });
    }
}

void add_flow_start_actions(Game& g) {
    // Once the settings file is read, straight on, without a fade.
    g.add_start_action(Scene::room6, [](Game& g) { g.next_scene(); });
    g.add_start_action(Scene::room4, [](Game& g) {
        g.per().bubbles = 1;
        music_gain(g, 1);
        g.services().ads_load();
    });
    g.add_start_action(Scene::room5, [](Game& g) {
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
