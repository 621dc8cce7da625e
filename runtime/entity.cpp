/*
 * Implements entity memory, motion, timers, tweens, drawing and hit testing. Motion is held both
 * as speed with direction and as hspeed with vspeed, and each setter changes one form and then
 * recomputes the other. Timers and tweens are only armed here, stamped with the engine's current
 * frame; nothing in this code counts them down. Image queries and the hit test look the sprite up
 * through engine(), so they need an entity that already has an engine.
 */
#include "runtime/entity.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "runtime/canvas.hpp"
#include "runtime/engine.hpp"
#include "runtime/sprite.hpp"

namespace plk {
namespace {

constexpr double deg = std::numbers::pi / 180;

// Keeps tiny rounding errors out of components that should be exactly 0 (direction 270 gives
// a cosine of about 1e-16, which would drift a falling entity sideways).
double clean(double v) { return std::abs(v) < 1e-12 ? 0.0 : v; }

// Freed entity blocks by size class (multiples of 64 bytes), per thread: games on several
// threads never share a list. Sanitizer builds skip the recycling so that a use after free
// is still caught.
constexpr std::size_t block_granule = 64;
// Lists are indexed by block count, so the largest recycled block is 63 * 64 = 4032 bytes; bigger
// ones go straight to the global heap.
constexpr std::size_t block_classes = 64;
// The link is written into the freed block itself, so keeping a list costs no memory.
struct FreeBlock {
    FreeBlock* next;
};
struct BlockPool {
    std::array<FreeBlock*, block_classes> free{};
    bool alive = true;  // entities freed after the thread's pool went go straight back
    ~BlockPool() {
        alive = false;
        for (FreeBlock*& b : free)
            while (b) {
                // Read before the delete, because the link lies inside the block being released.
                FreeBlock* next = b->next;
                ::operator delete(static_cast<void*>(b));
                b = next;
            }
    }
};
thread_local BlockPool block_pool;
#if defined(__SANITIZE_ADDRESS__)
#define PLK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLK_ASAN 1
#endif
#endif
#ifdef PLK_ASAN
constexpr bool recycle_blocks = false;
#else
constexpr bool recycle_blocks = true;
#endif

// Rounds up to whole granules: 200 bytes give (200 + 63) / 64 = 3 remainder 71 over 64, that is
// class 4, a block of 256.
std::size_t block_class(std::size_t size) { return (size + block_granule - 1) / block_granule; }
bool recyclable(std::size_t k) { return recycle_blocks && k < block_classes && block_pool.alive; }

}  // namespace

void* Entity::operator new(std::size_t size) {
    const std::size_t k = block_class(size);
    if (FreeBlock* b = recyclable(k) ? block_pool.free[k] : nullptr) {
        block_pool.free[k] = b->next;
        return b;
    }
    // Allocates the full class size, not just `size`, because the block may later be handed to a
    // larger entity of the same class.
    return ::operator new(k * block_granule);
}

// The virtual destructor makes `size` that of the real class, so the block returns to the class it
// was taken from. It joins the list of the thread that frees it.
void Entity::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t k = block_class(size);
    if (!recyclable(k)) {
        ::operator delete(p);
        return;
    }
    FreeBlock* b = static_cast<FreeBlock*>(p);
    b->next = block_pool.free[k];
    block_pool.free[k] = b;
}

int Entity::image_number() const { return engine().sprites().info(sprite_index).frames; }

int Entity::image_frame() const {
    // Floor, not a plain cast, so that -0.5 becomes -1 instead of 0.
    return engine().sprites().info(sprite_index).wrapped(static_cast<int>(std::floor(image_index)));
}

void Entity::draw_self(Canvas& canvas) const {
    if (sprite_index == no_sprite) return;
    canvas.draw_sprite(sprite_index, image_frame(), x, y, xscale, yscale, image_angle, image_blend,
                       image_alpha);
}

// The sine is negated because y grows downward: speed 4 at direction 90 gives hspeed 0 and vspeed
// -4.
void Entity::sync_components() {
    hspeed_ = clean(std::cos(direction_ * deg) * speed_);
    vspeed_ = clean(-std::sin(direction_ * deg) * speed_);
}

void Entity::sync_polar() {
    speed_ = std::hypot(hspeed_, vspeed_);
    // At rest the last direction is kept, so a later set_speed() continues that way. Otherwise
    // atan2's negative half is shifted: hspeed 0, vspeed 3 gives -90, stored as 270.
    if (speed_ > 0) {
        direction_ = std::atan2(-vspeed_, hspeed_) / deg;
        if (direction_ < 0) direction_ += 360;
    }
}

// A negative speed is stored as it is and moves the entity backwards, until a component setter
// recomputes it as a positive speed.
void Entity::set_speed(double s) {
    speed_ = s;
    sync_components();
}

void Entity::set_direction(double d) {
    // The second fmod brings negative angles into range: -90 becomes 270, and 450 becomes 90.
    direction_ = std::fmod(std::fmod(d, 360) + 360, 360);
    sync_components();
}

void Entity::set_motion(double s, double d) {
    // Must precede set_direction(), which computes the components from speed_.
    speed_ = s;
    set_direction(d);
}

void Entity::set_hspeed(double h) {
    hspeed_ = h;
    sync_polar();
}

void Entity::set_vspeed(double v) {
    vspeed_ = v;
    sync_polar();
}

void Entity::set_timer(int k, int frames) {
    if (k < 0 || k >= timer_count) return;
    // Zero or fewer frames disarm the timer.
    timers_[k] = frames > 0 ? frames : -1;
    timer_set_frame_[k] = engine_ ? engine_->stamp() : -1;
}

int Entity::timer(int k) const {
    if (k < 0 || k >= timer_count) return -1;
    return timers_[k];
}

void Entity::animate_scale(double x1, double y1, double x2, double y2, int frames, Curve curve,
                           int finish_event) {
    if (removed_) return;
    // Replaces a running scale tween along with its finish event. A length below 1 becomes 1, and
    // the start values apply at once.
    scale_tween_ = Tween{x1, y1, x2, y2, std::max(1, frames), 0, curve, finish_event,
                         engine_ ? engine_->stamp() : -1};
    xscale = x1;
    yscale = y1;
}

void Entity::animate_move(double x1, double y1, double x2, double y2, int frames, Curve curve,
                          int finish_event) {
    if (removed_) return;
    move_tween_ = Tween{x1, y1, x2, y2, std::max(1, frames), 0, curve, finish_event,
                        engine_ ? engine_->stamp() : -1};
    x = x1;
    y = y1;
}

bool Entity::contains_point(double px, double py) const {
    // A zero scale would divide by zero below.
    if (sprite_index == no_sprite || xscale == 0 || yscale == 0) return false;
    const SpriteInfo& info = engine().sprites().info(sprite_index);
    double dx = px - x, dy = py - y;
    if (image_angle != 0) {
        // Into the image's own axes: undo the counter-clockwise turn (y grows downward).
        const double a = image_angle * deg, c = std::cos(a), s = std::sin(a);
        // At angle 90, a point 10 above the entity (dx 0, dy -10) maps to rx 10, ry 0, on the
        // image's own x axis.
        const double rx = dx * c - dy * s, ry = dx * s + dy * c;
        dx = rx;
        dy = ry;
    }
    // Dividing by a signed scale also undoes mirroring: dx 10 at xscale -2 lies 5 left of the
    // origin.
    const double ix = dx / xscale + info.xorigin, iy = dy / yscale + info.yorigin;
    if (info.shape == Shape::rectangle)
        return ix >= info.left && ix < info.right && iy >= info.top && iy < info.bottom;
    // Other shapes use the ellipse inscribed in the box, edge included. In a box 20 by 10, point
    // (19, 9) gives 0.81 + 0.64 = 1.45 and misses.
    const double cx = (info.left + info.right) / 2, cy = (info.top + info.bottom) / 2;
    const double rx = (info.right - info.left) / 2, ry = (info.bottom - info.top) / 2;
    if (rx <= 0 || ry <= 0) return false;
    const double nx = (ix - cx) / rx, ny = (iy - cy) / ry;
    return nx * nx + ny * ny <= 1;
}

}  // namespace plk
