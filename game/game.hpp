#pragma once
// The game instance: the engine plus the game-wide numbers, the storage values, the fonts and
// the settings. Nothing of the game lives in globals, so several games can run side by side.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/config/settings.hpp"
#include "assets/content.hpp"
#include "game/fonts.hpp"
#include "game/kinds.hpp"
#include "runtime/engine.hpp"
#include "runtime/highscore_list.hpp"

namespace plk {

class Persistent;
class Controller;
class FileOps;

struct GameState {
    std::int64_t score = 0;
    std::int64_t health = 0;
    std::int64_t hscore = 0;

    // Ten rows, row 0 the best: [row][0] the name, [row][1] the score text.
    std::array<std::array<std::string, 2>, 10> g_HighScoreTable{};
    HighScoreList highscores;
    int g_HighScoreShowInsert = 0;  // 0 show, 1 new entry, 2 did not qualify
    std::string g_DefaultHSName;
    std::string g_InputName;
    std::string SAVE_NAME;

    double gain_master_sfx = 1;

    // The file-system steps of every save; null is the real file system (tests fail steps here).
    FileOps* file_ops = nullptr;
};

class Game : public Engine {
public:
    Game(Platform platform, std::uint64_t seed, Settings settings = {});

    GameState st;
    const Settings settings;
    const Fonts fonts;

    // The first scene of the scene order: where every launch begins.
    const std::string& first_scene() const { return first_scene_; }

    // The one game-wide entity, made in the first frame of the launch.
    Persistent& per() const;
    // The active director, or null when no run is under way. Its class is the gameplay's, so
    // only code that includes it can ask.
    template <class C = Controller>
    C* controller() const {
        return static_cast<C*>(first(Kind::controller));
    }

    // The kind's entities are made by `make` (a plain Entity when empty); its image, depth and
    // persistence are its row of the kind table.
    void add_factory(Kind, EntityFactory make);

    // Adds a start action of a scene, run each time the scene starts, after those added before
    // it. Each subsystem adds its own.
    void add_start_action(std::string scene, void (*action)(Game&));

private:
    struct StartAction {
        std::string scene;
        void (*run)(Game&);
    };
    std::vector<StartAction> start_actions_;
    std::string first_scene_;
    // Found once: the game-wide entity outlives every scene change and is never removed.
    mutable Persistent* per_ = nullptr;
};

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

// Each subsystem adds the factories of its kinds and its scenes' start actions.
void register_gameplay_kinds(Game&);
void register_scores_kinds(Game&);
void register_screens_kinds(Game&);
void register_presentation_kinds(Game&);

}  // namespace plk
