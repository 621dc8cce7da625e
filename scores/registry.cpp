#include "scores/registry.hpp"

#include "game/game.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"

namespace plk {

void register_scores_kinds(Game& g) {
    g.add_factory(Kind::HighScore, kind_of<HighScore>());
    // The boot scene loads the settings file before anything else runs.
    g.add_start_action(Scene::room6, SaveInit);
}

}  // namespace plk
