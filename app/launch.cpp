/*
 * Makes the game, launches its first scene, and hands ownership to the caller.
 */
#include "app/launch.hpp"

namespace plk {

std::unique_ptr<Game> launch_game(Platform platform, std::uint64_t seed, const Settings& settings) {
    auto game = std::make_unique<Game>(platform, seed, settings);
    game->launch(game->first_scene());
    return game;
}

}  // namespace plk
