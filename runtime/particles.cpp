#include "runtime/particles.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/canvas.hpp"
#include "runtime/random.hpp"

namespace plk {
namespace {

constexpr double deg = std::numbers::pi / 180;
// One wiggle swings back and forth in this many frames.
constexpr double wiggle_period = 16;

// The wiggle's phase is 2 pi age / period + phase. Particles keep its sine and cosine and turn
// them on by one frame's step, and turn their direction by small wiggles with short series
// rather than calling sin and cos each frame: particles are most of a busy frame's work, and
// the results agree with the library's to about 1e-15.
const double step_cos = std::cos(2 * std::numbers::pi / wiggle_period);
const double step_sin = std::sin(2 * std::numbers::pi / wiggle_period);
const double draw_offset_cos = std::cos(1.3);  // the drawn angle's wiggle runs 1.3 ahead
const double draw_offset_sin = std::sin(1.3);
constexpr double small_wiggle = 4;  // degrees; the series are exact to rounding below this

}  // namespace

void ParticleSystem::burst(double x, double y, int count, Random& random) {
    hidden_ = false;
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.x = x;
        p.y = y;
        p.speed = random.real(type_.speed_min, type_.speed_max);
        p.direction = random.real(type_.direction_min, type_.direction_max);
        p.angle = random.real(type_.angle_min, type_.angle_max);
        p.size = type_.size;
        p.life = random.whole(type_.life_min, type_.life_max);
        p.phase = random.real(0, 2 * std::numbers::pi);
        p.wiggle_sin = std::sin(p.phase);
        p.wiggle_cos = std::cos(p.phase);
        p.direction_cos = std::cos(p.direction * deg);
        p.direction_sin = std::sin(p.direction * deg);
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    if (hidden_) {
        // Nothing of it is drawn any more: only the lives run on, in one pass. Spent bursts
        // linger like this for most of their life, so this pass is worth 2% of a run's work.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < particles_.size(); ++i) {
            if (++particles_[i].age >= particles_[i].life) continue;
            if (kept != i) particles_[kept] = particles_[i];
            ++kept;
        }
        particles_.resize(kept);
        return;
    }
    // A particle that has shrunk to nothing and cannot grow is never drawn again: only its
    // life runs on (it still holds the system until it dies), its motion is not worth the trig.
    const bool shrinking = type_.size_step <= 0;
    bool all_hidden = shrinking;
    for (Particle& p : particles_) {
        if (shrinking && p.size <= 0) {
            ++p.age;
            continue;
        }
        const double wiggle = type_.direction_wiggle * p.wiggle_sin;
        double c, s;
        if (type_.direction_step == 0 && std::abs(wiggle) <= small_wiggle) {
            const double x = wiggle * deg, x2 = x * x;
            const double sx = x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42)));
            const double cx = 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56)));
            c = p.direction_cos * cx - p.direction_sin * sx;
            s = p.direction_sin * cx + p.direction_cos * sx;
        } else {
            const double dir = p.direction + wiggle;
            c = std::cos(dir * deg);
            s = std::sin(dir * deg);
        }
        p.x += c * p.speed;
        p.y -= s * p.speed;
        p.speed += type_.speed_step;
        p.direction += type_.direction_step;
        p.angle += type_.angle_step;
        p.size = std::max(0.0, p.size + type_.size_step);
        ++p.age;
        const double next_sin = p.wiggle_sin * step_cos + p.wiggle_cos * step_sin;
        p.wiggle_cos = p.wiggle_cos * step_cos - p.wiggle_sin * step_sin;
        p.wiggle_sin = next_sin;
        all_hidden = all_hidden && p.size <= 0;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    hidden_ = all_hidden;
}

void ParticleSystem::draw(Canvas& canvas) const {
    if (hidden_) return;
    for (const Particle& p : particles_) {
        const double s = p.size * type_.scale;
        if (s <= 0) continue;
        const double alpha = 1 - type_.fade * static_cast<double>(p.age) / static_cast<double>(p.life);
        const double angle = p.angle + type_.angle_wiggle * (p.wiggle_sin * draw_offset_cos + p.wiggle_cos * draw_offset_sin);
        canvas.draw_sprite(type_.sprite, type_.frame, p.x, p.y, s, s, angle, type_.color, alpha);
        if (type_.core != no_sprite)
            canvas.draw_sprite(type_.core, type_.core_frame, p.x, p.y, s * type_.core_scale, s * type_.core_scale, angle, white, alpha);
    }
}

}  // namespace plk
