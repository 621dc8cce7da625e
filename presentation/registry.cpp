#include "game/depths.hpp"
#include "game/game.hpp"
#include "presentation/hud.hpp"
#include "presentation/labels.hpp"
#include "presentation/sound_toggle.hpp"
#include "presentation/star.hpp"

namespace plk {

void register_presentation_kinds(Game& g) {
    g.register_kind(Kind::score_hud, kind_of<ScoreHud>(Sprite::none, depth::hud));
    g.register_kind(Kind::floting_score, kind_of<FlotingScore>(Sprite::none, depth::label));
    g.register_kind(Kind::sound_controller_on, kind_of<SoundToggle>(Sprite::spr_sound_controller_on, depth::toggle));
    g.register_kind(Kind::star, kind_of<Star>(Sprite::spr_star, depth::star));
}

}  // namespace plk
