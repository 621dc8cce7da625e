/*
 * Runs the world of entities one frame at a time. step() takes the input, starts a waiting scene,
 * then runs animations, timers, input handlers, step handlers, motion, image cycling, end-step
 * handlers, particles and drawing, in that order. Handlers may create and remove entities at any
 * point, because removal only marks them and the erasing waits for the end of the step. Scene
 * changes are deferred too: a request sits in `pending_scene_`, end_scene() turns it into
 * `starting_scene_`, and start_scene() carries it out.
 */
#include "runtime/engine.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sprite.hpp"

namespace plk {

// Effects draw from a generator of their own, so a burst of particles does not shift the sequence
// of `random_`.
Engine::Engine(Platform platform, const SpriteCatalog& sprites, std::uint64_t seed)
    : platform_(platform), sprites_(sprites), random_(seed), fx_random_(seed ^ 0x5eed5eedULL) {}

Engine::~Engine() = default;

// ---------------------------------------------------------------- kinds and scenes

void Engine::register_kind(Kind kind, KindEntry entry) {
    const auto at = static_cast<std::size_t>(kind);
    // The table is indexed by kind id; gaps below the highest registered id hold default entries,
    // which act like kinds never registered.
    if (at >= kinds_.size()) kinds_.resize(at + 1);
    kinds_[at] = std::move(entry);
}

const KindEntry& Engine::kind_entry(Kind kind) const {
    // A kind never registered is a plain entity with no image at depth 0.
    static const KindEntry plain{};
    const auto at = static_cast<std::size_t>(kind);
    return at < kinds_.size() ? kinds_[at] : plain;
}

void Engine::add_scene(SceneDesc scene) { scenes_.push_back(std::move(scene)); }

const SceneDesc* Engine::scene_named(std::string_view name) const {
    for (const SceneDesc& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

void Engine::launch(std::string_view first_scene) {
    // An unknown name is ignored. This sets the starting scene directly, so no end_scene() comes
    // before it.
    if (scene_named(first_scene)) starting_scene_ = std::string(first_scene);
}

void Engine::goto_scene(std::string_view name) {
    // Only records the wish: the running frame is finished first, and a later request before then
    // replaces this one.
    if (scene_named(name)) pending_scene_ = std::string(name);
}

void Engine::next_scene() {
    if (scene_index_ + 1 < scenes_.size()) pending_scene_ = scenes_[scene_index_ + 1].name;
}

const SceneDesc* Engine::following_scene() const {
    return scene_index_ + 1 < scenes_.size() ? &scenes_[scene_index_ + 1] : nullptr;
}

void Engine::restart_scene() {
    // Takes the same path as a change to another scene, so persistent entities survive a restart
    // while the placements are made anew.
    if (!scenes_.empty()) pending_scene_ = scenes_[scene_index_].name;
}

const std::string& Engine::scene_name() const {
    static const std::string none;
    return scenes_.empty() ? none : scenes_[scene_index_].name;
}

double Engine::scene_width() const { return scenes_.empty() ? view_width : scenes_[scene_index_].width; }
double Engine::scene_height() const { return scenes_.empty() ? view_height : scenes_[scene_index_].height; }
int Engine::scene_speed() const { return scenes_.empty() ? 60 : scenes_[scene_index_].speed; }

// ---------------------------------------------------------------- entities

Entity& Engine::create(Kind kind, double x, double y) {
    const KindEntry& entry = kind_entry(kind);
    std::unique_ptr<Entity> owned = entry.make ? entry.make() : std::make_unique<Entity>();
    // Taken before ownership moves into the list. The object itself stays put when the list grows,
    // so the reference holds until the entity is removed and erased.
    Entity& e = *owned;
    adopt(kind, x, y, std::move(owned));
    return e;
}

void Engine::adopt(Kind kind, double x, double y, std::unique_ptr<Entity> owned) {
    const KindEntry& entry = kind_entry(kind);
    Entity& e = *owned;
    e.engine_ = this;
    e.kind_ = kind;
    e.id_ = next_id_++;
    e.x = x;
    e.y = y;
    e.sprite_index = entry.sprite;
    e.depth = entry.depth;
    e.persistent = entry.persistent;
    entities_.push_back(std::move(owned));
    // Comes last, so the handler finds its id, position and kind defaults set and may override
    // them.
    e.on_create();
}

void Engine::remove(Entity& e) {
    if (e.removed_) return;
    // Set before on_remove(), so a nested remove() of the same entity returns at once. The object
    // lives on until step() erases it, which lets a handler remove its own entity and still
    // finish.
    e.removed_ = true;
    e.scale_tween_.reset();
    e.move_tween_.reset();
    e.on_remove();
}

bool Engine::exists(Kind kind) const { return first(kind) != nullptr; }

int Engine::count(Kind kind) const {
    int n = 0;
    for (const auto& e : entities_)
        if (e->kind() == kind && e->active()) ++n;
    return n;
}

Entity* Engine::first(Kind kind) const {
    for (const auto& e : entities_)
        if (e->kind() == kind && e->active()) return e.get();
    return nullptr;
}

Entity* Engine::find(EntityId id) const {
    // Tests only for removal, so a frozen entity is still found.
    for (const auto& e : entities_)
        if (e->id() == id && !e->removed()) return e.get();
    return nullptr;
}

std::vector<Entity*> Engine::all() const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (!e->removed()) out.push_back(e.get());
    return out;
}

std::vector<EntityId> Engine::active_ids() const {
    std::vector<EntityId> out;
    for (const auto& e : entities_)
        if (e->active()) out.push_back(e->id());
    return out;
}

void Engine::freeze(Entity& e) { e.frozen_ = true; }
void Engine::unfreeze(Entity& e) { e.frozen_ = false; }

void Engine::freeze_kind(Kind kind) {
    for (const auto& e : entities_)
        if (e->kind() == kind) e->frozen_ = true;
}

void Engine::unfreeze_kind(Kind kind) {
    for (const auto& e : entities_)
        if (e->kind() == kind) e->frozen_ = false;
}

void Engine::freeze_all() {
    for (const auto& e : entities_) e->frozen_ = true;
}

ParticleSystem& Engine::burst(const ParticleType& type, double x, double y, int count, int depth) {
    // The serial comes from the same counter as entity ids, so at equal depth bursts and entities
    // are layered by age.
    particles_.push_back({next_id_++, ParticleSystem(depth, type)});
    ParticleSystem& system = particles_.back().system;
    if (!spare_particles_.empty()) {
        system.adopt_storage(std::move(spare_particles_.back()));
        spare_particles_.pop_back();
    }
    system.burst(x, y, count, fx_random_);
    // For immediate use: the compaction at the end of step() moves bursts between slots.
    return system;
}

// ---------------------------------------------------------------- the frame

template <class F>
void Engine::visit_active(F&& f) {
    // The count is fixed up front, so entities created during a pass wait for the next one.
    // Indexing, unlike an iterator, survives the list growing under a handler.
    const std::size_t n = entities_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entity& e = *entities_[i];
        if (e.active()) f(e);
    }
}

void Engine::step(const std::vector<InputEvent>& events) {
    stepping_ = true;
    input_.begin_frame(events);
    for (const InputEvent& e : events)
        if (e.type == InputEvent::Type::lose_surfaces) canvas().lose_surfaces();

    // A change asked for between frames ends the scene as if asked at the end of the last one.
    if (!pending_scene_.empty()) end_scene();
    // Comes before the phases, so freshly placed entities take part in this same frame.
    if (!starting_scene_.empty()) start_scene();
    begin_phase();
    timer_phase();
    input_phase();
    visit_active([](Entity& e) { e.on_step(); });
    // Follows on_step(), so a speed set there already moves the entity in this frame.
    motion_phase();
    image_phase();
    visit_active([](Entity& e) { e.on_end_step(); });
    if (!particles_frozen_)
        for (Burst& b : particles_) b.system.update();
    draw_phase();
    // After drawing, so the old scene still shows this frame and the new one starts with the next
    // step.
    if (!pending_scene_.empty()) end_scene();

    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return e->removed(); });
    // Packs the live bursts to the front in order and keeps the storage of finished ones for
    // reuse. With live counts 0, 5, 0, 3 the second burst moves to slot 0 and the fourth to slot
    // 1, and slots 2 and 3 are erased.
    std::size_t kept = 0;
    for (Burst& b : particles_) {
        if (b.system.live() == 0) {
            spare_particles_.push_back(b.system.take_storage());
            continue;
        }
        if (&particles_[kept] != &b) particles_[kept] = std::move(b);
        ++kept;
    }
    particles_.erase(particles_.begin() + static_cast<std::ptrdiff_t>(kept), particles_.end());
    stepping_ = false;
    ++frame_;
}

void Engine::start_scene() {
    const std::string name = std::move(starting_scene_);
    // Emptied before the callbacks run, so a launch() made by one of them is not lost.
    starting_scene_.clear();
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) scene_index_ = i;
    // Runs with the new scene's index set but before its placements exist; on_scene_start follows
    // once they have been created.
    if (on_scene_change) on_scene_change(name);
    const SceneDesc& scene = scenes_[scene_index_];
    for (const Placement& p : scene.placements) create(p.kind, p.x, p.y);
    if (on_scene_start) on_scene_start(name);
}

void Engine::begin_phase() {
    auto advance = [this](Entity& e, std::optional<Tween>& slot, bool is_scale) {
        if (!slot || slot->started_frame == stamp()) return;
        Tween& t = *slot;
        ++t.elapsed;
        // With 20 frames, advances 1 to 19 write eased values and the 20th the end value. A count
        // of 1 or less finishes at once, so zero never becomes a divisor here.
        const bool done = t.elapsed >= t.frames;
        const double vx = done ? t.x2 : t.x_at(t.elapsed), vy = done ? t.y2 : t.y_at(t.elapsed);
        (is_scale ? e.xscale : e.x) = vx;
        (is_scale ? e.yscale : e.y) = vy;
        if (!done) return;
        // Copied out because the reset destroys the tween. The slot is emptied before the event
        // runs, so the handler can start the next animation of a chain in it.
        const int event = t.finish_event;
        slot.reset();
        if (event >= 0) e.on_user(event);
    };
    visit_active([&](Entity& e) {
        advance(e, e.scale_tween_, true);
        // The event of the scale animation may have removed or frozen the entity.
        if (e.active()) advance(e, e.move_tween_, false);
    });
    // A pass of its own, so these handlers see every animation of the frame already advanced.
    visit_active([](Entity& e) { e.on_begin_step(); });
}

void Engine::timer_phase() {
    visit_active([this](Entity& e) {
        for (int k = 0; k < timer_count && e.active(); ++k) {
            int& t = e.timers_[k];
            // Negative means idle. A timer stamped in this frame starts counting in the next, so
            // one set to 3 goes 2, 1, 0 and fires three frames later.
            if (t < 0 || e.timer_set_frame_[k] == stamp()) continue;
            if (--t > 0) continue;
            // Made idle before the handler, which may set the same timer again.
            t = -1;
            e.on_timer(k);
        }
    });
}

void Engine::input_phase() {
    // A tap is not used up by the first entity hit: overlapping ones each get it.
    visit_active([this](Entity& e) {
        const Pointer p = input_.pointer(0);
        if (p.pressed && e.contains_point(p.x, p.y)) e.on_press();
    });
    visit_active([this](Entity& e) {
        if (input_.pointer(0).pressed) e.on_press_anywhere();
    });
    // A copy, so the loop does not depend on the input state while handlers run.
    const std::vector<Key> keys = input_.keys();
    for (Key k : keys)
        visit_active([&](Entity& e) {
            if (input_.key_pressed(k)) e.on_key(k);
        });
    if (input_.focus_lost() || input_.minimized()) visit_active([](Entity& e) { e.on_window_lost(); });
    const std::vector<DialogAnswer> answers = input_.answers();
    for (const DialogAnswer& a : answers) visit_active([&](Entity& e) { e.on_dialog(a); });
}

void Engine::motion_phase() {
    visit_active([](Entity& e) {
        e.x += e.hspeed_;
        e.y += e.vspeed_;
    });
}

void Engine::image_phase() {
    visit_active([](Entity& e) {
        if (e.sprite_index == no_sprite || e.image_speed == 0) return;
        const int n = std::max(1, e.image_number());
        e.image_index += e.image_speed;
        if (e.image_index >= n) {
            // Subtracting keeps the fraction: with 4 frames and a speed of 0.3, 3.9 goes to 4.2
            // and wraps to 0.2.
            e.image_index -= n;
            e.on_animation_end();
        } else if (e.image_index < 0) {
            e.image_index += n;
            e.on_animation_end();
        }
    });
}

void Engine::draw_phase() {
    std::vector<DrawItem>& items = draw_items_;
    items.clear();
    for (const auto& e : entities_)
        if (e->active()) items.push_back({e->depth, e->id(), e.get()});
    for (std::size_t i = 0; i < particles_.size(); ++i)
        items.push_back({particles_[i].system.depth(), particles_[i].serial, nullptr, i});
    // Serials are unique, so the order is total and a plain sort gives the stable one (without
    // the buffer a stable sort allocates).
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Greater depths are drawn first and so lie behind; at equal depth the newer one ends up
        // on top.
        return a.depth != b.depth ? a.depth > b.depth : a.serial < b.serial;
    });
    Canvas& c = canvas();
    c.begin_frame();
    if (!scenes_.empty() && scenes_[scene_index_].background != no_sprite) {
        const Sprite bg = scenes_[scene_index_].background;
        const SpriteInfo& info = sprites_.info(bg);
        // Drawn at its own origin, which puts the image's top left corner at (0, 0).
        c.draw_sprite(bg, 0, info.xorigin, info.yorigin, 1, 1, 0, white, 1);
    }
    for (const DrawItem& item : items) {
        if (!item.entity) {
            // Reached by index, so a burst added by a draw handler cannot leave a stale pointer.
            particles_[item.system].system.draw(c);
        } else if (item.entity->active()) {
            // An earlier draw handler may have removed or frozen it since the list was built.
            item.entity->on_draw(c);
        }
    }
    c.end_frame();
}

void Engine::end_scene() {
    visit_active([](Entity& e) { e.on_scene_end(); });
    for (auto& e : entities_) {
        // Persistent entities lose their running animations too, and the finish events with them.
        e->scale_tween_.reset();
        e->move_tween_.reset();
        if (!e->persistent) e->removed_ = true;  // discarded without its removal handler
    }
    for (Burst& b : particles_) spare_particles_.push_back(b.system.take_storage());
    particles_.clear();
    particles_frozen_ = false;
    // Read only now, so a goto_scene() from an on_scene_end() handler still changes the
    // destination.
    starting_scene_ = std::move(pending_scene_);
    pending_scene_.clear();
}

}  // namespace plk
