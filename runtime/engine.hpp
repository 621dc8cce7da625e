#pragma once
// The frame engine: entities, kinds, scenes, phases, freezing, animations and particles.
// One frame runs, in order: scene start (placed entities, then start actions); begin phase
// (animations advance, finish handlers, begin-step handlers); timers; input (press on entity,
// press anywhere, keys, window lost, dialog answers); step; motion; image animation; end step;
// particle update; draw by depth; and, when asked for, the scene change. Each phase visits the
// entities that existed when it began, in creation order, skipping those removed or frozen
// meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio.hpp"
#include "runtime/canvas.hpp"
#include "runtime/entity.hpp"
#include "runtime/input.hpp"
#include "runtime/particles.hpp"
#include "runtime/random.hpp"
#include "runtime/scene.hpp"
#include "runtime/services.hpp"
#include "runtime/sprite.hpp"

namespace plk {

struct Platform {
    Canvas& canvas;
    Audio& audio;
    Services& services;
};

using EntityFactory = std::function<std::unique_ptr<Entity>()>;

struct KindEntry {
    EntityFactory make;  // empty: a plain Entity
    Sprite sprite = no_sprite;
    int depth = 0;
    bool persistent = false;
};

class Engine {
public:
    Engine(Platform platform, const SpriteCatalog& sprites, std::uint64_t seed);
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- kinds and scenes
    void register_kind(Kind, KindEntry);
    const KindEntry& kind_entry(Kind) const;
    void add_scene(SceneDesc);
    const SceneDesc* scene_named(std::string_view) const;
    // Run once each time a scene starts, after its placed entities were made.
    std::function<void(const std::string& scene)> on_scene_start;
    // Told of every scene change when it is performed.
    std::function<void(const std::string& scene)> on_scene_change;

    // ---- frames
    // Starts the launch: the first frame starts this scene.
    void launch(std::string_view first_scene);
    void step(const std::vector<InputEvent>& events);
    std::uint64_t frame() const { return frame_; }
    // The frame a request made now belongs to: the running frame, or between frames the one
    // that just ended (-1 before the first), so that timers and animations count from it.
    std::int64_t stamp() const { return static_cast<std::int64_t>(frame_) - (stepping_ ? 0 : 1); }

    // ---- scenes (changes take effect at the end of the frame)
    void goto_scene(std::string_view name);
    void next_scene();
    // The scene next_scene() goes to from the running one; nullptr after the last.
    const SceneDesc* following_scene() const;
    void restart_scene();
    const std::string& scene_name() const;
    double scene_width() const;
    double scene_height() const;
    int scene_speed() const;
    bool scene_change_pending() const { return !pending_scene_.empty(); }

    // ---- entities
    Entity& create(Kind, double x, double y);
    // Makes an entity of class T (a subclass of Entity) for the kind, with the kind's sprite
    // and depth; for code and tests that know the class.
    template <class T, class... Args>
    T& spawn(Kind kind, double x, double y, Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& e = *owned;
        adopt(kind, x, y, std::move(owned));
        return e;
    }
    void remove(Entity&);
    bool exists(Kind) const;
    int count(Kind) const;
    Entity* first(Kind) const;
    Entity* find(EntityId) const;  // nullptr once removed or gone; frozen ones are found
    // Visits the active entities of a kind that exist now, in creation order.
    template <class F>
    void each(Kind kind, F&& f) {
        const std::size_t n = entities_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entity& e = *entities_[i];
            if (e.kind() == kind && e.active()) f(e);
        }
    }
    template <class T, class F>
    void each_as(Kind kind, F&& f) {
        each(kind, [&](Entity& e) { f(static_cast<T&>(e)); });
    }
    // Every entity that is not removed, frozen or not, in creation order.
    std::vector<Entity*> all() const;
    std::vector<EntityId> active_ids() const;

    void freeze(Entity&);
    void unfreeze(Entity&);
    void freeze_kind(Kind);
    void unfreeze_kind(Kind);
    void freeze_all();

    // ---- particles: a system drawn at a depth; released after its last particle died.
    ParticleSystem& burst(const ParticleType&, double x, double y, int count, int depth);
    std::size_t particle_systems() const { return particles_.size(); }
    void set_particles_frozen(bool f) { particles_frozen_ = f; }

    // ---- services
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    Random& random() { return random_; }
    // Cosmetic randomness (particles, stars, title bubbles), kept apart from the gameplay's.
    Random& fx_random() { return fx_random_; }
    const SpriteCatalog& sprites() const { return sprites_; }
    Canvas& canvas() { return platform_.canvas; }
    Audio& audio() { return platform_.audio; }
    Services& services() { return platform_.services; }

private:
    struct Burst {
        EntityId serial;  // shares the entities' counter, for the draw order
        ParticleSystem system;
    };
    struct DrawItem {
        int depth;
        EntityId serial;
        Entity* entity;          // null for a particle system
        std::size_t system = 0;  // index: a draw handler may add systems
    };
    void adopt(Kind, double x, double y, std::unique_ptr<Entity>);
    void start_scene();
    void begin_phase();
    void timer_phase();
    void input_phase();
    void motion_phase();
    void image_phase();
    void draw_phase();
    void end_scene();
    template <class F>
    void visit_active(F&& f);

    Platform platform_;
    const SpriteCatalog& sprites_;
    std::vector<KindEntry> kinds_;
    std::vector<SceneDesc> scenes_;
    std::size_t scene_index_ = 0;
    std::string pending_scene_;   // asked for during this frame
    std::string starting_scene_;  // starts at the beginning of the next frame
    std::vector<std::unique_ptr<Entity>> entities_;
    std::vector<Burst> particles_;
    std::vector<DrawItem> draw_items_;  // kept between frames so that drawing allocates nothing
    std::vector<std::vector<Particle>> spare_particles_;  // storage of released systems
    bool particles_frozen_ = false;
    EntityId next_id_ = 100001;
    std::uint64_t frame_ = 0;
    bool stepping_ = false;
    Input input_;
    Random random_, fx_random_;
};

}  // namespace plk
