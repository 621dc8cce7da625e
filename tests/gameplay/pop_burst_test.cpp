// The pop effect, the pending respawn and the harmless bomb explosion.
#include <algorithm>
#include <map>

#include "gameplay/pop_burst.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

TEST(PopBurst, APopIsReplacedExactlySixteenFramesLaterAtTheSameSpot) {
    Field f(21);
    f.start_run();
    f.put(Kind::bubble, 150, 450);
    // The tap itself steps the frame in which the burst is made, so the sixteen frames are counted
    // from the next step.
    f.tap(150, 450);
    ASSERT_EQ(f.count(Kind::pop_burst), 1);
    // The replacement's kind is random, so anything at the exact spot counts, except the burst
    // itself and the score label the pop leaves there.
    const auto others = [&] {
        int n = 0;
        for (Entity* e : f.g.all())
            if (e->x == 150 && e->y == 450 && e->kind() != Kind::pop_burst && e->kind() != Kind::floting_score)
                ++n;
        return n;
    };
    // Fifteen frames bring the countdown to its last step: the burst is still there and nothing
    // has taken its place. The sixteenth swaps one for the other.
    f.step(15);
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
    EXPECT_EQ(others(), 0);
    f.step();
    EXPECT_EQ(f.count(Kind::pop_burst), 0);
    EXPECT_EQ(others(), 1);
}

TEST(PopBurst, RespawnOddsOverManyRespawns) {
    Field f(1234);
    // 13000 respawns in all, split into rounds so that the field never holds more than one round's
    // 1300 entities.
    constexpr int rounds = 10, per_round = 1300, n = rounds * per_round;
    std::map<Kind, int> seen;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < per_round; ++i) f.put(Kind::pop_burst, 240, 400);
        f.step(16);
        ASSERT_EQ(f.count(Kind::pop_burst), 0);
        // Everything alive is counted, the director and the HUD included; only the kinds listed in
        // the odds are read back.
        for (Entity* e : f.g.all()) ++seen[e->kind()];
        // Without clearing, this round's replacements would be counted again in the next round and
        // could change state meanwhile.
        f.clear();
    }
    // Thirteen equal shares: six for the plain bubble and one for each of the seven other kinds,
    // so the odds add up to 1.
    const std::pair<Kind, double> odds[] = {
        {Kind::bubble, 6 / 13.0},     {Kind::orange_bubble, 1 / 13.0}, {Kind::blue_bubble, 1 / 13.0},
        {Kind::yellow_bubble, 1 / 13.0}, {Kind::green_bubble, 1 / 13.0}, {Kind::life_bubble, 1 / 13.0},
        {Kind::bomb, 1 / 13.0},       {Kind::bomb_detonator, 1 / 13.0},
    };
    int total = 0;
    for (auto [kind, p] : odds) {
        // For the plain bubble 6000 are expected, and 0.012 allows 156 either way; for the other
        // kinds 1000 are expected, with the same margin.
        EXPECT_NEAR(seen[kind] / double(n), p, 0.012) << name_of(kind);
        total += seen[kind];
    }
    // Together with the odds this shows that every burst left exactly one entity, and of a listed
    // kind.
    EXPECT_EQ(total, n);
    EXPECT_EQ(seen[Kind::bomb_detonator_icon], 0);
}

TEST(PopBurst, FrozenItNeitherCountsDownNorSpawns) {
    Field f;
    Entity& p = f.put(Kind::pop_burst, 240, 400);
    f.step(5);
    f.g.freeze(p);
    // Forty frames are far more than the whole countdown, so a burst that kept counting while
    // frozen would be gone by now.
    f.step(40);
    EXPECT_TRUE(f.alive(p));
    f.g.unfreeze(p);
    // 5 frames before the freeze and 10 after it make 15, so the burst is alive; the next step is
    // the sixteenth and removes it. The freeze pauses the countdown and does not restart it.
    f.step(10);
    EXPECT_TRUE(f.alive(p));
    f.step();
    EXPECT_FALSE(f.alive(p));
}

// Replacements draw their armour from the score at the moment they appear.
TEST(PopBurst, ReplacementArmourFollowsTheScoreAtRespawn) {
    for (const std::int64_t score : {499, 5000}) {
        Field f(77);
        // Set after the field is built, since the director's creation puts the score back to 0.
        f.g.st.score = score;
        for (int i = 0; i < 600; ++i) f.put(Kind::pop_burst, 240, 400);
        f.step(16);
        int armoured = 0;
        // An image frame above 0 marks an armoured bubble. With odds of 6 in 13, about 277 of the
        // 600 bursts become plain bubbles, enough for armour to show at the high score.
        f.g.each(Kind::bubble, [&](Entity& e) { armoured += e.image_frame() > 0; });
        if (score < 500)
            EXPECT_EQ(armoured, 0);
        else
            EXPECT_GT(armoured, 0);
    }
}

TEST(Particles, FifteenParticlesInTheGivenColourReleasedAfterTheLastDies) {
    Field f(8);
    const Color colour{12, 34, 56};
    // The call makes two things: a particle system and a pop_burst at the same point, which brings
    // the replacement later.
    particles(f.g, colour, 200, 300);
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
    EXPECT_EQ(f.g.first(Kind::pop_burst)->x, 200);
    EXPECT_EQ(f.g.particle_systems(), 1u);

    int longest = 0, frames = 0;
    std::vector<int> visible;
    // The system is kept until its last particle dies, long after the dots have shrunk away. The
    // limit of 200 only stops a system that is never released, which the last check then reports.
    while (f.g.particle_systems() > 0 && frames < 200) {
        f.step();
        ++frames;
        const auto dots = f.draws().of(Sprite::spr_particle);
        // Entry i holds the dots drawn after i + 1 frames. After 14 frames the size is 1 - 14 *
        // 0.07 = 0.02, so entry 13 still shows all 15.
        visible.push_back(static_cast<int>(dots.size()));
        for (const DrawnSprite& d : dots) {
            EXPECT_EQ(d.colour, colour);
            EXPECT_DOUBLE_EQ(d.xscale, d.yscale);
        }
        // Keeps the last frame after which the system still existed; the release itself comes one
        // frame later.
        if (f.g.particle_systems() > 0) longest = frames;
    }
    ASSERT_GE(visible.size(), 14u);
    EXPECT_EQ(visible[0], 15);
    EXPECT_EQ(visible[13], 15);
    EXPECT_EQ(visible[14], 0) << "size 1 - 15 * 0.07 is below 0: nothing visible";
    EXPECT_GE(longest, 60);
    EXPECT_LE(longest, 87);
    EXPECT_EQ(f.g.particle_systems(), 0u);
}

TEST(Particles, BurstsAtOnceKeepEachItsOwnColour) {
    Field f(8);
    const Color red{255, 0, 0}, teal{0, 128, 128};
    particles(f.g, red, 100, 300);
    particles(f.g, teal, 300, 300);
    f.step();
    int reds = 0, teals = 0, others = 0;
    // The nested conditional picks one of the three counters, and the addition goes to the one
    // picked.
    for (const DrawnSprite& d : f.draws().of(Sprite::spr_particle))
        (d.colour == red ? reds : d.colour == teal ? teals : others) += 1;
    EXPECT_EQ(reds, 15);
    EXPECT_EQ(teals, 15);
    EXPECT_EQ(others, 0);
}

TEST(Particles, ParticleSpreadMatchesTheTable) {
    const ParticleType t = pop_particle_type(white);
    ParticleSystem system(-6, t);
    Random r(4);
    // 3000 particles instead of the usual 15, so that the extremes found come close to the limits
    // of each range.
    system.burst(100, 100, 3000, r);
    double min_speed = 99, max_speed = 0, max_dir = 0, max_angle = 0;
    int min_life = 999, max_life = 0;
    for (const Particle& p : system.particles()) {
        min_speed = std::min(min_speed, p.speed);
        max_speed = std::max(max_speed, p.speed);
        max_dir = std::max(max_dir, p.direction);
        max_angle = std::max(max_angle, p.angle);
        min_life = std::min(min_life, p.life);
        max_life = std::max(max_life, p.life);
        EXPECT_EQ(p.size, 1);
    }
    EXPECT_GE(min_speed, 2.64);
    // The upper limit is exclusive, and the next check makes sure the draws really reach close to
    // it.
    EXPECT_LT(max_speed, 4.24);
    EXPECT_GT(max_speed, 4.2);
    EXPECT_LT(max_dir, 359);
    EXPECT_GT(max_dir, 358);
    EXPECT_LT(max_angle, 359);
    // Lifetimes are whole frames from 61 to 87, both ends included. With 27 values and 3000 draws
    // each comes up about 111 times, so the exact ends can be expected.
    EXPECT_EQ(min_life, 61);
    EXPECT_EQ(max_life, 87);
    EXPECT_DOUBLE_EQ(t.speed_step, 0.04);
    EXPECT_DOUBLE_EQ(t.size_step, -0.07);
    EXPECT_DOUBLE_EQ(t.angle_step, 0.4);
    EXPECT_DOUBLE_EQ(t.direction_wiggle, 3);
    EXPECT_DOUBLE_EQ(t.angle_wiggle, 6);
    EXPECT_EQ(pop_particle_count, 15);
}

// Releasing one effect leaves the other's particles alone.
TEST(Particles, EffectsAreReleasedIndependently) {
    Field f(9);
    particles(f.g, white, 100, 100);
    // Forty frames are less than the shortest life of 61, so the first system still exists when
    // the second starts, though its dots are already too small to be drawn.
    f.step(40);
    particles(f.g, white, 300, 300);
    const auto systems_until = [&](int frames) {
        std::vector<std::size_t> n;
        for (int i = 0; i < frames; ++i) {
            f.step();
            n.push_back(f.g.particle_systems());
        }
        return n;
    };
    // 120 frames exceed the longest life of 87, so both systems must be gone by the end.
    const auto n = systems_until(120);
    EXPECT_EQ(n.front(), 2u);
    EXPECT_EQ(n.back(), 0u);
    const auto one = std::find(n.begin(), n.end(), 1u);
    ASSERT_NE(one, n.end());
    // The younger effect outlives the older one by at least 40 - (87 - 61) frames.
    EXPECT_GE(std::count(n.begin(), n.end(), 1u), 14);
}

TEST(ExplosionBomb, TurnsIntoAPlainBubbleAtItsAnimationsEnd) {
    Field f;
    Entity& e = f.put(Kind::explosion_bomb, 320, 520);
    EXPECT_DOUBLE_EQ(e.image_speed, 0.3);
    // A copy of the state, not a reference, so the checks at the end compare against the values
    // before the explosion ran.
    const auto before = f.g.st;
    int frames = 0;
    while (f.alive(e) && frames < 100) {
        f.step();
        ++frames;
    }
    // Six frames at 0.3 a frame.
    EXPECT_GE(frames, 20);
    // 6 / 0.3 gives 20 frames; one more is allowed because repeated adding of 0.3 may fall just
    // short of 6.
    EXPECT_LE(frames, 21);
    ASSERT_EQ(f.count(Kind::bubble), 1);
    EXPECT_EQ(f.g.first(Kind::bubble)->x, 320);
    EXPECT_EQ(f.g.first(Kind::bubble)->y, 520);
    EXPECT_EQ(f.g.st.score, before.score);
    EXPECT_EQ(f.g.st.health, before.health);
    // Events cover the last frame only, so this says that the change into a bubble is silent.
    EXPECT_TRUE(f.events("play").empty());
}

}  // namespace
}  // namespace plk::field_test
