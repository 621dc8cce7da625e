#pragma once
// An entity: plain attributes plus handlers that the engine runs in the phases of a frame.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/animation.hpp"
#include "runtime/color.hpp"
#include "runtime/content.hpp"
#include "runtime/input.hpp"

namespace plk {

class Canvas;
class Engine;

using EntityId = std::uint32_t;
inline constexpr int timer_count = 5;

class Entity {
public:
    virtual ~Entity() = default;
    // Entities come and go every few frames of a run; their memory is recycled by size so
    // that a run's steady state allocates nothing.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // Handlers; each runs only for an active (not frozen, not removed) entity, except
    // on_remove, which runs whenever the entity is removed.
    virtual void on_create() {}
    virtual void on_timer(int /*k*/) {}
    virtual void on_press() {}           // pointer 0 went down on the entity's shape
    virtual void on_press_anywhere() {}  // pointer 0 went down anywhere
    virtual void on_key(Key) {}
    virtual void on_dialog(const DialogAnswer&) {}
    virtual void on_window_lost() {}  // the window lost focus or was minimised since last frame
    virtual void on_begin_step() {}
    virtual void on_step() {}
    virtual void on_end_step() {}
    virtual void on_draw(Canvas& c) { draw_self(c); }
    virtual void on_user(int /*k*/) {}
    virtual void on_remove() {}
    virtual void on_scene_end() {}
    virtual void on_animation_end() {}

    void draw_self(Canvas&) const;

    Kind kind() const { return kind_; }
    EntityId id() const { return id_; }
    Engine& engine() const { return *engine_; }
    bool removed() const { return removed_; }
    bool frozen() const { return frozen_; }
    bool active() const { return !removed_ && !frozen_; }
    // Entities that outlive scene changes.
    bool persistent = false;

    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double image_angle = 0;
    Color image_blend = white;
    double image_alpha = 1;
    Sprite sprite_index = no_sprite;
    double image_index = 0;
    double image_speed = 1;
    int depth = 0;

    int image_frame() const;
    int image_number() const;

    // Motion: speed and direction (degrees, counter-clockwise, 90 = up) and the components
    // hspeed/vspeed are kept in step whichever is set.
    double speed() const { return speed_; }
    double direction() const { return direction_; }
    double hspeed() const { return hspeed_; }
    double vspeed() const { return vspeed_; }
    void set_speed(double);
    void set_direction(double);
    void set_motion(double speed, double direction);
    void set_hspeed(double);
    void set_vspeed(double);

    // A timer set to n fires n frames later (frozen frames not counted); -1 when unarmed.
    void set_timer(int k, int frames);
    int timer(int k) const;

    // Animations of this entity's scale and position (see animation.hpp).
    void animate_scale(double x1, double y1, double x2, double y2, int frames, Curve,
                       int finish_event = -1);
    void animate_move(double x1, double y1, double x2, double y2, int frames, Curve,
                      int finish_event = -1);
    const std::optional<Tween>& scale_animation() const { return scale_tween_; }
    const std::optional<Tween>& move_animation() const { return move_tween_; }

    // Point in the collision shape of the entity's image at its position, scale and angle.
    bool contains_point(double px, double py) const;

private:
    friend class Engine;
    void sync_components();
    void sync_polar();

    Engine* engine_ = nullptr;
    Kind kind_{};
    EntityId id_ = 0;
    bool removed_ = false, frozen_ = false;
    double speed_ = 0, direction_ = 0, hspeed_ = 0, vspeed_ = 0;
    std::array<int, timer_count> timers_{-1, -1, -1, -1, -1};
    std::array<std::int64_t, timer_count> timer_set_frame_{};
    std::optional<Tween> scale_tween_, move_tween_;
};

}  // namespace plk
