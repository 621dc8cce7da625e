/*
 * Builds the game on the engine: registers entity factories, loads the scenes in embedded order,
 * hooks scene starts, and gives access to the persistent entity and controller.
 */
#include "gameplay/game.hpp"

#include "gameplay/controller.hpp"
#include "gameplay/persistent.hpp"

namespace plk {

std::string_view embedded_file(std::string_view name);

Game::Game(Platform platform, std::uint64_t seed, Settings s)
    : Engine(platform, seed), settings(std::move(s)), fonts(make_fonts()) {
    register_gameplay_kinds(*this);
    register_scores_kinds(*this);
    register_screens_kinds(*this);
    register_presentation_kinds(*this);
    for (const std::string& name : parse_scene_order(embedded_file("order"))) {
        SceneDesc scene;
        std::string error;
        if (parse_scene(embedded_file(name + ".scene"), scene, error)) {
            // Read from the member, since `s` was moved from above; it replaces whatever speed the
            // parser left.
            scene.speed = settings.scene_speed;
            add_scene(std::move(scene));
        }
    }
    // Captures `this`, so the Game must stay at its address.
    on_scene_start = [this](const std::string& scene) { run_scene_start(*this, scene); };
}

Persistent& Game::per() const {
    // Once set, the pointer is used without a new search, so the entity must outlive its callers.
    if (per_) return *per_;
    for (Entity* e : all())
        if (e->kind() == Kind::persistent) return *(per_ = static_cast<Persistent*>(e));
    // Every launch places it in its first scene; a game driven without one gets one here.
    per_ = &static_cast<Persistent&>(const_cast<Game*>(this)->create(Kind::persistent, 0, 0));
    return *per_;
}

Controller* Game::controller() const {
    return static_cast<Controller*>(first(Kind::controller));
}

}  // namespace plk
