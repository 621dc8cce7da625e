#include "gameplay/depths.hpp"
#include "gameplay/game.hpp"
#include "presentation/hud.hpp"
#include "presentation/labels.hpp"
#include "presentation/sound_toggle.hpp"

namespace plk {

void register_presentation_kinds(Game& g) {
    g.register_kind(Kind::score_hud, {[] { return std::make_unique<ScoreHud>(); }, Sprite::none, depth::hud, false});
    g.register_kind(Kind::floting_score, {[] { return std::make_unique<FlotingScore>(); }, Sprite::none, depth::label, false});
    g.register_kind(Kind::sound_controller_on, {[] { return std::make_unique<SoundToggle>(); },
                                                Sprite::spr_sound_controller_on, depth::toggle, false});
}

}  // namespace plk
