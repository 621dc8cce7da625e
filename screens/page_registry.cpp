// The game-over buttons, the tutorial and the credits screen.
#include "screens/back_button.hpp"
#include "screens/credits.hpp"
#include "screens/gameover_buttons.hpp"
#include "screens/registry.hpp"
#include "screens/tutorial.hpp"

namespace plk {

void register_page_kinds(Game& g) {
    for (const GameOverButtonRule& rule : gameover_button_rules()) {
        // The factory is called after this loop has ended, so it captures a pointer to the table's
        // own element. That table lives as long as the program, and each button made here keeps a
        // reference into it.
        const GameOverButtonRule* r = &rule;
        g.add_factory(rule.kind, [r] { return std::make_unique<GameOverButton>(*r); });
    }
    g.add_factory(Kind::tutorial, kind_of<Tutorial>());
    g.add_factory(Kind::forward_button, kind_of<ForwardButton>());
    g.add_factory(Kind::back_button, kind_of<BackButton>());
    g.add_factory(Kind::draw_information, kind_of<DrawInformation>());
}

}  // namespace plk
