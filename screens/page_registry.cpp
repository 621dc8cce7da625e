// The game-over buttons, the tutorial and the credits screen.
#include "screens/back_button.hpp"
#include "screens/credits.hpp"
#include "screens/gameover_buttons.hpp"
#include "game/depths.hpp"
#include "screens/registry.hpp"
#include "screens/tutorial.hpp"

namespace plk {

void register_page_kinds(Game& g) {
    for (const GameOverButtonRule& rule : gameover_button_rules()) {
        const GameOverButtonRule* r = &rule;
        g.register_kind(rule.kind, {[r] { return std::make_unique<GameOverButton>(*r); }, rule.sprite,
                                    depth::gameover_button, false});
    }
    g.register_kind(Kind::tutorial, kind_of<Tutorial>(Sprite::spr_tutorial, depth::page));
    g.register_kind(Kind::forward_button, kind_of<ForwardButton>(Sprite::spr_forward_button, depth::page_button));
    g.register_kind(Kind::back_button, kind_of<BackButton>(Sprite::spr_back_button, depth::page_button));
    g.register_kind(Kind::draw_information, kind_of<DrawInformation>(Sprite::none, depth::page));
}

}  // namespace plk
