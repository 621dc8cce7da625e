#include "game/depths.hpp"
#include "game/game.hpp"
#include "scores/highscore.hpp"
#include "scores/save.hpp"

namespace plk {

void register_scores_kinds(Game& g) {
    g.register_kind(Kind::HighScore, kind_of<HighScore>(Sprite::none, depth::highscore));
    // The boot scene loads the settings file before anything else runs.
    g.add_start_action("room6", SaveInit);
}

}  // namespace plk
