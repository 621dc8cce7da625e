/*
 * Gathers the screens' factories and scene start actions behind one call.
 */
#include "screens/registry.hpp"

namespace plk {

void register_screens_kinds(Game& g) {
    register_flow_kinds(g);
    add_flow_start_actions(g);
    register_page_kinds(g);
}

}  // namespace plk
