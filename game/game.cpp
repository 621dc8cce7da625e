/*
 * Builds a game from its embedded scene descriptions and the kind table, then ties both to the
 * engine. The constructor registers every kind and scene; subsystems add real factories and start
 * actions afterwards, before scenes run. Later calls reach the shared Persistent entity through a
 * cached pointer.
 */
#include "game/game.hpp"

#include <stdexcept>

#include "assets/art/art.hpp"
#include "assets/embedded.hpp"
#include "game/persistent.hpp"

namespace plk {

std::vector<SceneDesc> read_scenes(const std::function<std::string_view(std::string_view)>& file, int speed) {
    std::vector<SceneDesc> scenes;
    for (const std::string& name : parse_scene_order(file("order"))) {
        const std::string path = name + ".scene";
        SceneDesc scene;
        std::string error;
        if (!parse_scene(file(path), {kind_named, sprite_named}, scene, error))
            throw SceneDescriptionError("scene description " + path + ": " + error);
        // Set after parsing, so the caller's speed replaces whatever the parse left there.
        scene.speed = speed;
        scenes.push_back(std::move(scene));
    }
    // The constructor takes scenes.front(), which needs at least one scene.
    if (scenes.empty()) throw SceneDescriptionError("the scene order names no scene");
    return scenes;
}

Game::Game(Platform platform, std::uint64_t seed, Settings s)
    : Engine(platform, game_art().sprites(), seed), settings(std::move(s)), fonts(make_fonts(sprites())) {
    for (int k = 0; k < kind_count; ++k) add_factory(static_cast<Kind>(k), {});
    // Reads the member because `s` has been moved from.
    std::vector<SceneDesc> scenes = read_scenes(embedded_file, settings.scene_speed);
    // Copied before the loop below moves the descriptions away.
    first_scene_ = scenes.front().name;
    for (SceneDesc& scene : scenes) add_scene(std::move(scene));
    on_scene_start = [this](const std::string& name) {
        // An unknown name gives nullopt, which equals no action's scene, so nothing runs.
        const std::optional<Scene> scene = scene_by_name(name);
        for (const StartAction& a : start_actions_)
            if (a.scene == scene) a.run(*this);
    };
}

std::filesystem::path Game::settings_path() {
    const std::filesystem::path dir = services().save_dir();
    if (dir.empty() || !dir.is_absolute()) return {};
    return dir / save_name;
}

void Game::add_factory(Kind kind, EntityFactory make) {
    const KindRow& row = kind_row(kind);
    register_kind(kind, {std::move(make), row.sprite, row.depth, row.persistent});
}

void Game::add_start_action(Scene scene, void (*action)(Game&)) {
    start_actions_.push_back({scene, action});
}

// The casts need the Persistent factory added first; the constructor's empty one makes a plain
// Entity.
Persistent& Game::per() {
    if (per_) return *per_;
    for (Entity* e : all())
        if (e->kind() == Kind::persistent) return *(per_ = static_cast<Persistent*>(e));
    // Every launch places it in its first scene; a game driven without one gets one here.
    per_ = &static_cast<Persistent&>(create(Kind::persistent, 0, 0));
    return *per_;
}

}  // namespace plk
