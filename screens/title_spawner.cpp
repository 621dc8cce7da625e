// PLACEHOLDER until the title screen lands: no title bubbles fall.
#include "screens/title_spawner.hpp"

namespace plk {

void start_title_bubbles(Persistent&) {}
void run_title_bubbles(Persistent&) {}

}  // namespace plk
