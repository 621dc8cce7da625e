/*
 * Creates entities for other subsystems without showing them the concrete classes.
 */
#include "game/shared_kinds.hpp"

namespace plk {

// The cast requires that floting_score's factory makes a class derived from Label.
void make_label(Game& g, double x, double y, int code) {
    static_cast<Label&>(g.create(Kind::floting_score, x, y)).scoreplus = code;
}

void start_countdown(Game& g) { g.create(Kind::counter_controller, -391, g.scene_height() / 2 - 30); }

}  // namespace plk
