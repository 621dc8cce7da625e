// PLACEHOLDER until the settings file lands: nothing is stored.
#include "scores/save.hpp"

namespace plk {

void SaveInit(Game&) {}
void SaveHighScore(Game&) {}
void LoadHighScore(Game&) {}

}  // namespace plk
