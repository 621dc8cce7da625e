#pragma once
// The one way the desktop game, the simulator and the web main start the game: made over the
// backend's platform with the settings, its first frame at the first scene of the scene order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "game/game.hpp"

namespace plk {

// Wires a game made over a platform: each subsystem adds its kinds' factories and its scenes'
// start actions, in one order for every main.
void add_subsystems(Game&);

// The game made and wired, at its first frame. Throws SceneDescriptionError when the game's
// scene descriptions do not read.
std::unique_ptr<Game> launch_game(Platform platform, std::uint64_t seed, const Settings& settings);

// Runs a main's way from making the game to its end and returns its status. A game that cannot
// start because its scene descriptions do not read ends it with one line "<program>: <why>\n" given
// to `say` and `failure_status`, instead of the runtime's terminate text; other faults pass on.
int run_launch(std::string_view program, int failure_status, const std::function<void(std::string_view)>& say,
               const std::function<int()>& start);

}  // namespace plk
