// PLACEHOLDER until the game-over buttons, pause, tutorial and credits land.
#include "screens/registry.hpp"

namespace plk {

void register_page_kinds(Game&) {}

}  // namespace plk
