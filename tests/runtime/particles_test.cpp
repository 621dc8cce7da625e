// Particle motion against its closed form: each frame a particle moves by its speed along its
// direction plus the direction's wiggle, and is drawn turned by its angle plus the angle's
// wiggle; shrunk-away particles are not drawn yet hold their system until their life ends.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/canvas.hpp"
#include "runtime/headless/recording_canvas.hpp"
#include "runtime/particles.hpp"
#include "runtime/random.hpp"

namespace plk {
namespace {

// The motion written out plainly, one particle at a time.
struct Reference {
    double x, y, speed, direction, angle, size, phase;
    int age = 0;
    static double wiggle(double amplitude, int age, double phase, double offset) {
        return amplitude * std::sin(2 * std::numbers::pi * (age / 16.0) + phase + offset);
    }
    void update(const ParticleType& t) {
        const double dir = (direction + wiggle(t.direction_wiggle, age, phase, 0)) * std::numbers::pi / 180;
        x += std::cos(dir) * speed;
        y -= std::sin(dir) * speed;
        speed += t.speed_step;
        direction += t.direction_step;
        angle += t.angle_step;
        size = std::max(0.0, size + t.size_step);
        ++age;
    }
    double drawn_angle(const ParticleType& t) const { return angle + wiggle(t.angle_wiggle, age, phase, 1.3); }
};

ParticleType pop_like() {
    ParticleType t;
    t.size = 1;
    t.size_step = -0.07;
    t.speed_min = 2.64;
    t.speed_max = 4.24;
    t.speed_step = 0.04;
    t.direction_max = 359;
    t.direction_wiggle = 3;
    t.angle_max = 359;
    t.angle_step = 0.4;
    t.angle_wiggle = 6;
    t.life_min = 61;
    t.life_max = 87;
    return t;
}

ParticleType turning_wide() {
    ParticleType t = pop_like();
    t.size_step = -0.01;
    t.direction_step = 2.5;     // the direction changes every frame
    t.direction_wiggle = 40;    // and wiggles far
    return t;
}

struct Case {
    const char* name;
    ParticleType type;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ParticleMotion : public ::testing::TestWithParam<Case> {};

TEST_P(ParticleMotion, EveryDrawnParticleFollowsTheClosedForm) {
    const ParticleType t = GetParam().type;
    ParticleSystem system(0, t);
    Random random(11);
    system.burst(240, 400, 40, random);
    std::vector<Reference> refs;
    for (const Particle& p : system.particles())
        refs.push_back({p.x, p.y, p.speed, p.direction, p.angle, p.size, p.phase});

    int frames_with_dots = 0;
    for (int frame = 0; frame < 120 && system.live() > 0; ++frame) {
        system.update();
        for (Reference& r : refs) r.update(t);
        RecordingCanvas canvas(nullptr, true);
        system.draw(canvas);
        std::vector<const Reference*> visible;
        for (const Reference& r : refs)
            if (r.size > 0) visible.push_back(&r);
        // Particles die by life; the survivors keep their order.
        std::vector<const Reference*> alive;
        for (const Reference* r : visible) {
            bool lives = false;
            for (const Particle& p : system.particles()) lives |= p.phase == r->phase;
            if (lives) alive.push_back(r);
        }
        ASSERT_EQ(canvas.draws().size(), alive.size()) << "frame " << frame;
        for (std::size_t i = 0; i < alive.size(); ++i) {
            EXPECT_NEAR(canvas.draws()[i].x, alive[i]->x, 1e-9) << "frame " << frame << " particle " << i;
            EXPECT_NEAR(canvas.draws()[i].y, alive[i]->y, 1e-9) << "frame " << frame << " particle " << i;
            EXPECT_NEAR(canvas.draws()[i].angle, alive[i]->drawn_angle(t), 1e-9) << "frame " << frame;
            EXPECT_DOUBLE_EQ(canvas.draws()[i].xscale, alive[i]->size);
        }
        if (!canvas.draws().empty()) ++frames_with_dots;
    }
    EXPECT_GT(frames_with_dots, 10);
}

INSTANTIATE_TEST_SUITE_P(Types, ParticleMotion,
                         ::testing::Values(Case{"pop_like", pop_like()}, Case{"turning_wide", turning_wide()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParticleLife, ShrunkAwayParticlesAreNotDrawnButHoldTheSystemUntilTheirLifeEnds) {
    ParticleType t = pop_like();
    t.life_min = t.life_max = 40;
    ParticleSystem system(0, t);
    Random random(3);
    system.burst(100, 100, 15, random);
    for (int frame = 1; frame <= 40; ++frame) {
        system.update();
        RecordingCanvas canvas(nullptr, true);
        system.draw(canvas);
        // 1 - 15 * 0.07 is below 0: from the 15th update on nothing is drawn.
        EXPECT_EQ(canvas.draws().size(), frame < 15 ? 15u : 0u) << "frame " << frame;
        EXPECT_EQ(system.live(), frame < 40 ? 15u : 0u) << "frame " << frame;
    }
    // A second burst into the same system is drawn again.
    ParticleSystem again(0, t);
    again.burst(0, 0, 3, random);
    for (int i = 0; i < 20; ++i) again.update();
    again.burst(0, 0, 2, random);
    RecordingCanvas canvas(nullptr, true);
    again.draw(canvas);
    EXPECT_EQ(canvas.draws().size(), 2u);
}

}  // namespace
}  // namespace plk
