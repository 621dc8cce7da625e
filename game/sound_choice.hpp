#pragma once
// The player's sound choice, kept across launches in a section of its own in the settings
// file. A file without it, as every file written before there was a choice, means sound on.
#include "game/game.hpp"

namespace plk {

// The stored choice as the flag's value: 1 on (also when nothing is stored), 0 off.
int stored_soundonoff(Game&);
// Stores the flag's value if it differs from what the file holds; writes nothing otherwise.
void store_soundonoff(Game&);

}  // namespace plk
