#include "game/game.hpp"

#include "assets/art/art.hpp"
#include "game/persistent.hpp"

namespace plk {

std::string_view embedded_file(std::string_view name);

Game::Game(Platform platform, std::uint64_t seed, Settings s)
    : Engine(platform, game_art().sprites(), seed), settings(std::move(s)), fonts(make_fonts(sprites())) {
    for (int k = 0; k < kind_count; ++k) add_factory(static_cast<Kind>(k), {});
    register_gameplay_kinds(*this);
    register_scores_kinds(*this);
    register_screens_kinds(*this);
    register_presentation_kinds(*this);
    const std::vector<std::string> order = parse_scene_order(embedded_file("order"));
    if (!order.empty()) first_scene_ = order.front();
    for (const std::string& name : order) {
        SceneDesc scene;
        std::string error;
        if (parse_scene(embedded_file(name + ".scene"), {kind_named, sprite_named}, scene, error)) {
            scene.speed = settings.scene_speed;
            add_scene(std::move(scene));
        }
    }
    on_scene_start = [this](const std::string& scene) {
        for (const StartAction& a : start_actions_)
            if (a.scene == scene) a.run(*this);
    };
}

void Game::add_factory(Kind kind, EntityFactory make) {
    const KindRow& row = kind_row(kind);
    register_kind(kind, {std::move(make), row.sprite, row.depth, row.persistent});
}

void Game::add_start_action(std::string scene, void (*action)(Game&)) {
    start_actions_.push_back({std::move(scene), action});
}

Persistent& Game::per() const {
    if (per_) return *per_;
    for (Entity* e : all())
        if (e->kind() == Kind::persistent) return *(per_ = static_cast<Persistent*>(e));
    // Every launch places it in its first scene; a game driven without one gets one here.
    per_ = &static_cast<Persistent&>(const_cast<Game*>(this)->create(Kind::persistent, 0, 0));
    return *per_;
}

}  // namespace plk
