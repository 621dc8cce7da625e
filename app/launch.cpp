/*
 * Builds a game and guards its start. launch_game constructs, wires and launches it, while
 * run_launch wraps the caller's start function and turns an unreadable scene description into one
 * line and a status.
 */
#include "app/launch.hpp"

#include <string>

#include "gameplay/registry.hpp"
#include "presentation/registry.hpp"
#include "scores/registry.hpp"
#include "screens/registry.hpp"

namespace plk {

void add_subsystems(Game& game) {
    register_gameplay_kinds(game);
    register_scores_kinds(game);
    register_screens_kinds(game);
    register_presentation_kinds(game);
}

std::unique_ptr<Game> launch_game(Platform platform, std::uint64_t seed, const Settings& settings) {
    auto game = std::make_unique<Game>(platform, seed, settings);
    add_subsystems(*game);
    // The kinds must be registered before the first scene is entered.
    game->launch(game->first_scene());
    return game;
}

int run_launch(std::string_view program, int failure_status, const std::function<void(std::string_view)>& say,
               const std::function<int()>& start) {
    try {
        return start();
    } catch (const SceneDescriptionError& e) {
        // One line whatever the message holds: it may quote a line of the description.
        std::string why = e.what();
        for (char& c : why)
            if (c == '\n' || c == '\r') c = ' ';
        // The text is a temporary, so say must copy what it keeps.
        say(std::string(program) + ": " + why + '\n');
        return failure_status;
    }
}

}  // namespace plk
