#include "gameplay/game.hpp"
#include "scores/highscore.hpp"

namespace plk {

void register_scores_kinds(Game& g) {
    // Drawn over the screen's background and title art; the fades lie above it.
    g.register_kind(Kind::HighScore, {[] { return std::make_unique<HighScore>(); }, Sprite::none, -50, false});
}

}  // namespace plk
