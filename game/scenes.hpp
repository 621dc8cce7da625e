#pragma once
// The game's scenes by the names of their descriptions, and the codes of a pending scene
// change (`choose_action`) with their fixed numbers; the trace prints the names and the numbers.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace plk {

enum class Scene : std::uint8_t { room6, splash_room, room4, room5, tutorial_room, info_room, hiscore_room };

inline constexpr std::array<std::string_view, 7> scene_names{
    "room6", "splash_room", "room4", "room5", "tutorial_room", "info_room", "hiscore_room"};

constexpr std::string_view name_of(Scene s) { return scene_names[static_cast<std::size_t>(s)]; }
std::optional<Scene> scene_by_name(std::string_view);

enum class SceneCode : std::uint8_t {
    none = 0,      // the fade-out only uncovers the current scene
    restart = 1,   // the current scene starts anew
    tutorial = 2,  // tutorial_room
    info = 3,      // info_room
    hiscore = 4,   // hiscore_room
    title = 5,     // room4
    play = 6,      // room5
};

// The scene a code leads to; none for a code that names no other scene.
constexpr std::optional<Scene> destination(SceneCode code) {
    switch (code) {
        case SceneCode::tutorial: return Scene::tutorial_room;
        case SceneCode::info: return Scene::info_room;
        case SceneCode::hiscore: return Scene::hiscore_room;
        case SceneCode::title: return Scene::room4;
        case SceneCode::play: return Scene::room5;
        case SceneCode::none:
        case SceneCode::restart: break;
    }
    return std::nullopt;
}

// What the high-score screen shows (`g_HighScoreShowInsert`).
enum class HighScoreMode : std::uint8_t {
    show = 0,           // the table
    new_entry = 1,      // the run's score, and the name dialog
    not_qualified = 2,  // the run did not make the table
};

}  // namespace plk
