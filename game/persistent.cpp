#include "game/persistent.hpp"

#include "game/sound.hpp"
#include "game/title_spawner.hpp"

namespace plk {

void Persistent::on_create() {
    start = 0;
    play = 0;
    bubbles = 1;
    contador = 2;
    soundonoff = 1;  // every launch starts with sound on; the toggle's choice is not kept
    newscore = 0;
    choose_action = SceneCode::none;
    st().hscore = 0;
    music_start(game());
    start_title_bubbles(*this);
}

void Persistent::on_end_step() {
    enforce_sound(game());
    run_title_bubbles(*this);
}

}  // namespace plk
