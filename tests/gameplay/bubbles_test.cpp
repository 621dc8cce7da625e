// The growing bubbles: the kinds' table, growth and burst, armour, and how a tap meets growth.
#include <cmath>
#include <map>
#include <set>

#include "gameplay/bubbles.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

struct KindCase {
    Kind kind;
    int points;
    const char* label;
    Color colour;
    double start_scale;
};
const KindCase kind_cases[] = {
    {Kind::bubble, 1, "+1", {0, 255, 255}, 0.3},
    {Kind::orange_bubble, 2, "+2", {255, 0, 0}, 0.2},
    {Kind::blue_bubble, 3, "+3", {0, 0, 255}, 0.2},
    {Kind::yellow_bubble, 4, "+4", {255, 255, 0}, 0.2},
    {Kind::green_bubble, 5, "+5", {0, 255, 0}, 0.2},
};

TEST(Bubbles, EachKindPopsForItsPointsLabelAndColour) {
    for (const KindCase& c : kind_cases) {
        Field f;
        f.start_run();
        Entity& b = f.put(c.kind, 240, 400);
        EXPECT_DOUBLE_EQ(b.xscale, c.start_scale) << name_of(c.kind);
        f.tap(240, 400);
        EXPECT_FALSE(f.alive(b));
        EXPECT_EQ(f.g.st.score, c.points) << name_of(c.kind);
        EXPECT_TRUE(f.played(Sound::snd_pop)) << name_of(c.kind);
        EXPECT_EQ(f.count(Kind::pop_burst), 1);
        EXPECT_EQ(f.g.particle_systems(), 1u);
        EXPECT_EQ(f.draws().labels(), std::vector<std::string>{c.label}) << name_of(c.kind);
        const auto dots = f.draws().of(Sprite::spr_particle);
        ASSERT_EQ(dots.size(), 15u);
        EXPECT_EQ(dots.front().colour, c.colour) << name_of(c.kind);
    }
}

// A plain bubble waits for the run; the coloured kinds grow (and may burst) before it, and no
// kind takes a tap before it.
TEST(Bubbles, BeforeTheRunStarts) {
    for (const KindCase& c : kind_cases) {
        Field f;
        Entity& b = f.put(c.kind, 240, 400);
        f.tap(240, 400);
        f.step(9);
        EXPECT_TRUE(f.alive(b)) << name_of(c.kind);
        EXPECT_EQ(f.g.st.score, 0);
        if (c.kind == Kind::bubble)
            EXPECT_DOUBLE_EQ(b.xscale, 0.3);
        else
            EXPECT_GE(b.xscale, 0.2 + 10 * 0.001 - 1e-9) << name_of(c.kind);
        EXPECT_DOUBLE_EQ(b.yscale, b.xscale);
    }
    Field f;
    f.put(Kind::green_bubble, 240, 400, 0.9995);
    f.g.st.health = 50;
    f.step();
    EXPECT_EQ(f.g.st.health, 49) << "a coloured bubble bursts before the run";
}

TEST(Bubbles, BurstCostsHealthAndIsReplacedLikeAPop) {
    Field f;
    f.start_run();
    const int health = static_cast<int>(f.g.st.health);
    f.put(Kind::blue_bubble, 240, 400, 0.9995);
    f.step();
    EXPECT_EQ(f.g.st.health, health - 1);
    EXPECT_EQ(f.g.st.score, 0);
    EXPECT_TRUE(f.played(Sound::snd_bubble_pop_bad));
    EXPECT_EQ(f.count(Kind::floting_score), 0);
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
    EXPECT_EQ(f.draws().of(Sprite::spr_particle).front().colour, (Color{0, 0, 255}));
}

// The burst test runs before the tap test: a tap in the frame of the burst earns nothing.
TEST(Bubbles, TappedInTheFrameItBurstsItBursts) {
    Field f;
    f.start_run();
    f.put(Kind::yellow_bubble, 240, 400, 0.9995);
    const auto health = f.g.st.health;
    f.tap(240, 400);
    EXPECT_EQ(f.g.st.health, health - 1);
    EXPECT_EQ(f.g.st.score, 0);
    EXPECT_EQ(f.count(Kind::floting_score), 0);
    EXPECT_FALSE(f.played(Sound::snd_pop));
    EXPECT_EQ(f.count(Kind::pop_burst), 1);
}

TEST(Bubbles, ArmourOddsFollowTheScoreAtCreation) {
    struct Case {
        std::int64_t score;
        std::array<double, 4> odds;  // of 0 to 3 layers
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0}},
        {499, {1, 0, 0, 0}},
        {500, {6 / 7.0, 1 / 7.0, 0, 0}},
        {2499, {6 / 7.0, 1 / 7.0, 0, 0}},
        {2500, {7 / 9.0, 1 / 9.0, 1 / 9.0, 0}},
        {5000, {7 / 12.0, 2 / 12.0, 2 / 12.0, 1 / 12.0}},
        {90000, {7 / 12.0, 2 / 12.0, 2 / 12.0, 1 / 12.0}},
    };
    constexpr int n = 6000;
    Field f(2024);
    for (const Case& c : cases) {
        f.g.st.score = c.score;
        std::array<int, 4> seen{};
        for (int i = 0; i < n; ++i) {
            Entity& b = f.put(Kind::orange_bubble, 240, 400);
            const int armour = b.image_frame();
            ASSERT_GE(armour, 0);
            ASSERT_LE(armour, 3);
            ++seen[static_cast<std::size_t>(armour)];
            EXPECT_EQ(b.image_speed, 0);
            f.g.remove(b);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            if (c.odds[k] == 0)
                EXPECT_EQ(seen[k], 0) << c.score << " layers " << k;
            else
                EXPECT_NEAR(seen[k] / double(n), c.odds[k], 0.02) << c.score << " layers " << k;
        }
    }
}

// Growth is drawn from the row of the score of each frame, not of the bubble's creation.
TEST(Bubbles, GrowthFollowsTheCurrentScore) {
    struct Case {
        std::int64_t score;
        double max_step;
        int distinct;
    };
    const Case cases[] = {
        {0, 0.003, 3},  {99, 0.003, 3},  {100, 0.004, 4}, {299, 0.004, 4}, {300, 0.005, 5},
        {500, 0.006, 6}, {700, 0.007, 7}, {899, 0.007, 7}, {900, 0.008, 8}, {20000, 0.008, 8},
    };
    Field f(99);
    f.start_run();
    Entity& b = f.put(Kind::bubble, 240, 400);
    for (const Case& c : cases) {
        f.g.st.score = c.score;
        std::map<long, int> steps;
        constexpr int n = 3000;
        for (int i = 0; i < n; ++i) {
            b.xscale = b.yscale = 0.3;
            f.step();
            ++steps[std::lround((b.xscale - 0.3) * 1000)];
        }
        EXPECT_EQ(static_cast<int>(steps.size()), c.distinct) << c.score;
        EXPECT_EQ(steps.begin()->first, 1) << c.score;
        EXPECT_EQ(steps.rbegin()->first, std::lround(c.max_step * 1000)) << c.score;
        // 0.001 is listed three times in every row.
        const double ones = 3.0 / (c.distinct + 2);
        EXPECT_NEAR(steps[1] / double(n), ones, 0.03) << c.score;
    }
}

// An armour tap: the jolt's start value (scale + 0.2) is written at once, and the bubble
// survives its tap frame even when that lies above 1.
TEST(Bubbles, ArmouredBubbleTappedAt085IsDrawnAt105AndSurvives) {
    Field f(5);
    f.start_run();
    Entity& b = f.put(Kind::bubble, 240, 400);
    b.image_index = 1;
    b.xscale = b.yscale = 0.85 - 0.001;  // plus this frame's growth of 0.001 to 0.003
    f.tap(240, 400);
    ASSERT_TRUE(f.alive(b));
    EXPECT_EQ(b.image_frame(), 0);
    EXPECT_NEAR(b.xscale, 1.05, 0.0021);
    EXPECT_TRUE(f.played(Sound::snd_armour_hit));
    EXPECT_FALSE(f.played(Sound::snd_pop));
    EXPECT_EQ(f.g.st.score, 0);
    EXPECT_EQ(f.count(Kind::floting_score), 0);
    const auto drawn = f.draws().of(Sprite::spr_bubble);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].xscale, 1.05, 0.0021);
    EXPECT_EQ(drawn[0].frame, 0);
    const auto health = f.g.st.health;
    f.step();
    EXPECT_FALSE(f.alive(b)) << "animated value plus growth lies above 1 the next frame";
    EXPECT_EQ(f.g.st.health, health - 1);
}

// While the jolt runs the bubble's own growth is lost: it ends at the scale of the tap frame.
TEST(Bubbles, ArmourJoltSettlesBackOnTheTapScale) {
    Field f(11);
    f.start_run();
    Entity& b = f.put(Kind::bubble, 240, 400);
    b.image_index = 2;
    f.tap(240, 400);
    const double s = b.xscale - 0.2;
    f.step(20);
    // Frame 20 writes the exact end value; only that frame's growth lies on top of it.
    EXPECT_GE(b.xscale - s, 0.001 - 1e-12);
    EXPECT_LE(b.xscale - s, 0.003 + 1e-12);
}

// A tap while the jolt still runs starts a new one from the scale of that moment (animated value
// plus growth) and settles there, which lies above the first tap's scale; the old one is dropped.
TEST(Bubbles, TapDuringTheJoltRestartsItFromTheCurrentScale) {
    Field f(11);
    f.start_run();
    Entity& b = f.put(Kind::bubble, 240, 400, 0.5);
    b.image_index = 2;
    f.tap(240, 400);
    const double first = b.xscale - 0.2;
    f.step(4);
    f.tap(240, 400);
    const double second = b.xscale - 0.2;
    EXPECT_EQ(b.image_frame(), 0);
    EXPECT_GT(second, first + 0.01) << "the jolt's animated value, not its end, is the new base";
    f.step(20);
    EXPECT_GE(b.xscale - second, 0.001 - 1e-12);
    EXPECT_LE(b.xscale - second, 0.003 + 1e-12);
}

TEST(Bubbles, ThreeLayersNeedFourTaps) {
    Field f(3);
    f.start_run();
    Entity& b = f.put(Kind::green_bubble, 240, 400, 0.3);
    b.image_index = 3;
    for (int layers = 3; layers > 0; --layers) {
        f.tap(240, 400);
        ASSERT_TRUE(f.alive(b));
        EXPECT_EQ(b.image_frame(), layers - 1);
        EXPECT_EQ(f.g.st.score, 0);
        EXPECT_EQ(f.count(Kind::floting_score), 0);
        f.step(2);
    }
    f.tap(240, 400);
    EXPECT_FALSE(f.alive(b));
    EXPECT_EQ(f.g.st.score, 5);
    EXPECT_EQ(f.count(Kind::floting_score), 1);
}

TEST(Bubbles, OnePressOnTwoArmouredBubblesStripsALayerFromEach) {
    Field f;
    f.start_run();
    Entity& a = f.put(Kind::blue_bubble, 200, 400, 0.4);
    Entity& b = f.put(Kind::blue_bubble, 215, 400, 0.4);
    a.image_index = b.image_index = 1;
    f.tap(207, 400);
    EXPECT_EQ(a.image_frame(), 0);
    EXPECT_EQ(b.image_frame(), 0);
    EXPECT_EQ(f.g.st.score, 0);
}

}  // namespace
}  // namespace plk::field_test
