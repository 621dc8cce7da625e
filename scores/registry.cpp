#include "gameplay/game.hpp"
#include "scores/highscore.hpp"

namespace plk {

void register_scores_kinds(Game& g) {
    // Drawn over the screen's background and title art; the fades lie above it.
    g.register_kind(Kind::HighScore, kind_of<HighScore>(Sprite::none, -50));
}

}  // namespace plk
