// The game-over buttons, the pause, the tutorial and the credits screen.
#include "gameplay/pause.hpp"
#include "screens/back_button.hpp"
#include "screens/credits.hpp"
#include "screens/gameover_buttons.hpp"
#include "screens/page_depths.hpp"
#include "screens/registry.hpp"
#include "screens/tutorial.hpp"

namespace plk {

void register_page_kinds(Game& g) {
    for (const GameOverButtonRule& rule : gameover_button_rules()) {
        const GameOverButtonRule* r = &rule;
        g.register_kind(rule.kind, {[r] { return std::make_unique<GameOverButton>(*r); }, rule.sprite,
                                    depth::gameover_button, false});
    }
    g.register_kind(Kind::pause, kind_of<PauseButton>(Sprite::spr_pause, depth::pause_button));
    g.register_kind(Kind::sys_pause, kind_of<PauseOverlay>(Sprite::none, depth::pause_still));
    g.register_kind(Kind::pause2, kind_of<ResumeButton>(Sprite::spr_pause2, depth::pause_panel));
    g.register_kind(Kind::tutorial, kind_of<Tutorial>(Sprite::spr_tutorial, depth::page));
    g.register_kind(Kind::forward_button, kind_of<ForwardButton>(Sprite::spr_forward_button, depth::page_button));
    g.register_kind(Kind::back_button, kind_of<BackButton>(Sprite::spr_back_button, depth::page_button));
    g.register_kind(Kind::draw_information, kind_of<DrawInformation>(Sprite::none, depth::page));
}

}  // namespace plk
