#pragma once
// The one way the desktop game, the simulator and the web main start the game: made over the
// backend's platform with the settings, its first frame at the first scene of the scene order.
#include <cstdint>
#include <memory>

#include "game/game.hpp"

namespace plk {

std::unique_ptr<Game> launch_game(Platform platform, std::uint64_t seed, const Settings& settings);

}  // namespace plk
