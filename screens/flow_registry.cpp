// Kinds of the scene flow and the title screen, and the scenes' start actions.
#include "gameplay/countdown.hpp"
#include "gameplay/persistent.hpp"
#include "presentation/effects.hpp"
#include "presentation/sound.hpp"
#include "scores/save.hpp"
#include "screens/fades.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/play_button.hpp"
#include "screens/registry.hpp"
#include "screens/scene_flow.hpp"
#include "screens/splash.hpp"
#include "screens/title.hpp"

namespace plk {
namespace {

// Depths (lower is drawn on top). The play field lies at 0, its HUD at -10 and the game-over
// screen at -20..-30. The title background goes over all of that, so the frozen field and the
// HUD stay hidden until it slides away; the falling title bubbles lie just on it, the logo and
// the buttons over them (the sound toggle sits at -60 by its own rule). Stars are thrown by the
// game-over screen's submit button, so they lie just over its panel. The fades cover everything.
constexpr int depth_splash = 0;
constexpr int depth_star = -32;
constexpr int depth_title_bubble = -42;
constexpr int depth_logo = -45;
constexpr int depth_button = -48;

}  // namespace

void register_flow_kinds(Game& g) {
    g.register_kind(Kind::fade_in, kind_of<FadeIn>(Sprite::spr_fade, depth::fade));
    // Outlives the change it performs, to uncover the new scene.
    g.register_kind(Kind::fade_out, kind_of<FadeOut>(Sprite::spr_fade, depth::fade, true));
    g.register_kind(Kind::publisher, kind_of<Publisher>(Sprite::spr_publisher, depth_splash));
    g.register_kind(Kind::tittle_background,
                    kind_of<TittleBackground>(Sprite::spr_tittle_background, depth::title_background));
    g.register_kind(Kind::title, kind_of<TitleLogo>(Sprite::spr_title, depth_logo));
    g.register_kind(Kind::title_bubble, kind_of<TitleBubble>(Sprite::spr_title_bubble, depth_title_bubble));
    g.register_kind(Kind::play_button, kind_of<PlayButton>(Sprite::spr_play_button, depth_button));
    for (const MenuMember& m : menu_members) {
        const MenuMember* member = &m;
        g.register_kind(m.kind, {[member] { return std::make_unique<MenuButton>(*member); }, m.sprite,
                                 depth_button, false});
    }
    g.register_kind(Kind::star, kind_of<Star>(Sprite::spr_star, depth_star));
}

void run_scene_start(Game& g, const std::string& scene) {
    if (scene == "room6") {
        SaveInit(g);
        g.next_scene();  // straight on, without a fade
    } else if (scene == "room4") {
        g.per().bubbles = 1;
        music_gain(g, 1);
        g.services().ads_load();
    } else if (scene == "room5") {
        Persistent& p = g.per();
        p.bubbles = 0;
        // The run begun here must not show a new-best mark left by an earlier run.
        p.newscore = 0;
        music_gain(g, 1);
        start_countdown(g);
        g.services().ads_load();
    }
}

}  // namespace plk
