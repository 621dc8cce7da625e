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

double wiggle(const Particle& p, double amplitude, double offset) {
    return amplitude * std::sin(2 * std::numbers::pi * (p.age / wiggle_period) + p.phase + offset);
}

}  // namespace

void ParticleSystem::burst(double x, double y, int count, Random& random) {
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
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    // A particle that has shrunk to nothing and cannot grow is never drawn again: only its
    // life runs on (it still holds the system until it dies), its motion is not worth the trig.
    const bool shrinking = type_.size_step <= 0;
    for (Particle& p : particles_) {
        if (shrinking && p.size <= 0) {
            ++p.age;
            continue;
        }
        const double dir = p.direction + wiggle(p, type_.direction_wiggle, 0);
        p.x += std::cos(dir * deg) * p.speed;
        p.y -= std::sin(dir * deg) * p.speed;
        p.speed += type_.speed_step;
        p.direction += type_.direction_step;
        p.angle += type_.angle_step;
        p.size = std::max(0.0, p.size + type_.size_step);
        ++p.age;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void ParticleSystem::draw(Canvas& canvas) const {
    for (const Particle& p : particles_) {
        const double s = p.size * type_.scale;
        if (s <= 0) continue;
        canvas.draw_sprite(type_.sprite, type_.frame, p.x, p.y, s, s,
                           p.angle + wiggle(p, type_.angle_wiggle, 1.3), type_.color, 1);
    }
}

}  // namespace plk
