#pragma once
// Particle systems with one particle type and one-shot bursts. A system drawn at a depth among
// the entities; a burst system is released by the engine once its last particle has died.
#include <cstdint>
#include <vector>

#include "runtime/color.hpp"
#include "runtime/content.hpp"

namespace plk {

class Canvas;
class Random;

struct ParticleType {
    Sprite sprite = no_sprite;
    int frame = 0;
    Color color = white;
    double size = 1, size_step = 0;  // size never goes below 0
    double scale = 1;
    double speed_min = 0, speed_max = 0, speed_step = 0;
    double direction_min = 0, direction_max = 0, direction_step = 0, direction_wiggle = 0;
    double angle_min = 0, angle_max = 0, angle_step = 0, angle_wiggle = 0;
    int life_min = 1, life_max = 1;
    // Drawing only: an image drawn untinted over each particle at `core_scale` of its size
    // (none: no core), so that any colour has a bright centre; and how much of its opacity a
    // particle has lost by the end of its life.
    Sprite core = no_sprite;
    int core_frame = 0;
    double core_scale = 0.5;
    double fade = 0;
};

struct Particle {
    double x = 0, y = 0, speed = 0, direction = 0, angle = 0, size = 1;
    int age = 0, life = 1;
    double phase = 0;  // where this particle's wiggle starts
    // Kept by the system while the particle is visible: sine and cosine of its wiggle's
    // current phase, and of its direction (for types whose direction never changes).
    double wiggle_sin = 0, wiggle_cos = 1, direction_cos = 1, direction_sin = 0;
};

class ParticleSystem {
public:
    ParticleSystem(int depth, ParticleType type) : depth_(depth), type_(type) {}

    void burst(double x, double y, int count, Random&);
    void update();
    void draw(Canvas&) const;

    int depth() const { return depth_; }
    std::size_t live() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // The storage of a released system, handed on to the next one so that a burst allocates
    // nothing once a run is under way.
    std::vector<Particle> take_storage() { return std::move(particles_); }
    void adopt_storage(std::vector<Particle>&& storage) {
        particles_ = std::move(storage);
        particles_.clear();
    }

private:
    int depth_;
    ParticleType type_;
    std::vector<Particle> particles_;
    bool hidden_ = false;  // every particle has shrunk to nothing for good
};

}  // namespace plk
