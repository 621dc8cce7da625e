/*
 * Ties four entity kinds to their classes, so that creating a kind by its id makes the matching
 * object; call it before the first of them is created.
 */
#include "presentation/registry.hpp"

#include "game/game.hpp"
#include "presentation/hud.hpp"
#include "presentation/labels.hpp"
#include "presentation/sound_toggle.hpp"
#include "presentation/star.hpp"

namespace plk {

void register_presentation_kinds(Game& g) {
    g.add_factory(Kind::score_hud, kind_of<ScoreHud>());
    g.add_factory(Kind::floting_score, kind_of<FlotingScore>());
    g.add_factory(Kind::sound_controller_on, kind_of<SoundToggle>());
    g.add_factory(Kind::star, kind_of<Star>());
}

}  // namespace plk
