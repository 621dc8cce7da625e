#pragma once
// The game instance: the engine plus the game-wide numbers, the storage values, the fonts and
// the settings. Nothing of the game lives in globals, so several games can run side by side.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/config/settings.hpp"
#include "assets/content.hpp"
#include "game/fonts.hpp"
#include "game/highscore_table.hpp"
#include "game/kinds.hpp"
#include "game/scenes.hpp"
#include "runtime/engine.hpp"

namespace plk {

class Persistent;
class FileOps;

// The settings file in the per-user save area, shared by the table and the sound choice.
inline constexpr std::string_view save_name = "Plinkora.ini";

struct GameState {
    std::int64_t score = 0;
    std::int64_t health = 0;
    std::int64_t hscore = 0;

    HighScoreTable g_HighScoreTable{};
    HighScoreMode g_HighScoreShowInsert = HighScoreMode::show;
    std::string g_DefaultHSName;
    std::string g_InputName;
    std::string SAVE_NAME;  // save_name once the boot has run

    double gain_master_sfx = 1;

    // The file-system steps of every save; null is the real file system (tests fail steps here).
    FileOps* file_ops = nullptr;
    // Set at launch when the stored table could not be read nor kept aside, or there is no save
    // area: this launch saves nothing rather than write over what it never saw.
    bool saves_off = false;
    // The table as this launch last read it from the file or wrote it there: a save adds to what
    // the file holds now only the entries made since, so another copy's entries are kept.
    HighScoreTable stored_table{};
    // The lines about saving this launch has said, so that each is said once.
    std::set<std::string> said;
};

class Game : public Engine {
public:
    Game(Platform platform, std::uint64_t seed, Settings settings = {});

    GameState st;
    const Settings settings;
    const Fonts fonts;

    // The first scene of the scene order: where every launch begins.
    const std::string& first_scene() const { return first_scene_; }
    // The running scene.
    std::optional<Scene> scene() const { return scene_by_name(scene_name()); }
    using Engine::goto_scene;
    void goto_scene(Scene s) { goto_scene(name_of(s)); }

    // The one game-wide entity, made in the first frame of the launch.
    Persistent& per();
    // The settings file in the save area; empty when there is none, since a relative path would
    // land wherever the game was started.
    std::filesystem::path settings_path();
    // The kind's entities are made by `make` (a plain Entity until its subsystem adds one); its
    // image, depth and persistence are its row of the kind table. Each subsystem adds its own
    // kinds' factories and its scenes' start actions when the launch wires the game.
    void add_factory(Kind, EntityFactory make);

    // Adds a start action of a scene, run each time the scene starts, after those added before
    // it. Each subsystem adds its own.
    void add_start_action(Scene, void (*action)(Game&));

private:
    struct StartAction {
        Scene scene;
        void (*run)(Game&);
    };
    std::vector<StartAction> start_actions_;
    std::string first_scene_;
    // Found once: the game-wide entity outlives every scene change and is never removed.
    Persistent* per_ = nullptr;
};

// The game's own scene descriptions do not read: it cannot start. The message names the file
// and, where there is one, the line.
struct SceneDescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The scenes of the scene order, read through `file` (a file's text by its name) and run at
// `speed`. A description that is missing or does not parse is a start-up error: it throws
// SceneDescriptionError.
std::vector<SceneDesc> read_scenes(const std::function<std::string_view(std::string_view)>& file, int speed);

// Base of every kind of the game: typed access to the game and its game-wide entity.
class GameEntity : public Entity {
public:
    Game& game() const { return static_cast<Game&>(engine()); }
    GameState& st() const { return game().st; }
    Persistent& per() const { return game().per(); }
};

// The factory of a kind made as a plain `T`.
template <class T>
EntityFactory kind_of() {
    return [] { return std::make_unique<T>(); };
}

}  // namespace plk
