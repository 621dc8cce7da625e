// PLACEHOLDER until the run's kinds land: the game-wide entity and the director do nothing yet.
#include "gameplay/controller.hpp"
#include "gameplay/persistent.hpp"

namespace plk {

void Persistent::on_create() {}
void Persistent::on_end_step() {}
void Controller::on_create() {}
void Controller::on_end_step() {}

void register_gameplay_kinds(Game& g) {
    g.register_kind(Kind::persistent, {[] { return std::make_unique<Persistent>(); }, Sprite::none, 0, true});
    g.register_kind(Kind::controller, {[] { return std::make_unique<Controller>(); }, Sprite::none, 0, false});
}

}  // namespace plk
