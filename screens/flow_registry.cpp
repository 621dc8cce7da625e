// PLACEHOLDER until the scene flow lands: boot goes straight on, nothing else is registered.
#include "screens/registry.hpp"

namespace plk {

void register_flow_kinds(Game&) {}

void run_scene_start(Game& g, const std::string& scene) {
    if (scene == "room6") g.next_scene();
}

}  // namespace plk
