// The title's scenery and the small effects: Approach, the drop shadow, stars, the logo's pulse,
// the falling title bubbles and their spawner, and the background's dark layer.
#include <cmath>
#include <vector>

#include "flow_fixture.hpp"
#include "game/effects.hpp"
#include "presentation/star.hpp"

namespace plk {
namespace {

using namespace flow_testing;

// Values nearer to the target than one step must land on it exactly: 0.05 toward 0 by 0.1 gives 0,
// not -0.05, and 2 toward 1 by 5 gives 1. A value already on the target stays there.
TEST(Approach, StepsTowardTheTargetWithoutPassingIt) {
    struct Case {
        double value, target, step, expected;
    };
    const std::vector<Case> cases{
        {5, 5, 0.1, 5},       {0.05, 0, 0.1, 0},  {-0.05, 0, 0.1, 0}, {3, 0, 0.1, 2.9},
        {-3, 0, 0.1, -2.9},   {1, 2, 0.5, 1.5},   {2, 1, 5, 1},       {-1, -1, 0.1, -1},
    };
    // Compared within a few units in the last place, because 3 - 0.1 need not round to the same
    // double as the literal 2.9.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Approach(c.value, c.target, c.step), c.expected)
            << c.value << " -> " << c.target << " by " << c.step;
}

TEST(Shadow, DrawsABlackHalfOpaqueCopyBelowThenTheEntityAsItIs) {
    RecordingCanvas canvas(nullptr, true);
    Simulation sim(config());
    // A plain entity of the game (its frame count comes from the game's images).
    Entity& e = sim.game().spawn<Entity>(Kind::title, 0, 0);
    // The fields get distinct, uneven values, so a shadow that drops one or swaps the two scales
    // fails a check below.
    e.sprite_index = Sprite::spr_title;
    e.x = 238;
    e.y = 235;
    e.xscale = 1.02;
    e.yscale = 0.98;
    e.image_angle = 12;
    e.image_blend = Color{255, 40, 40};
    e.image_alpha = 0.3;
    shadow(canvas, e);
    ASSERT_EQ(canvas.draws().size(), 2u);
    // Draws are recorded in call order, so index 0 is the one underneath. The shadow keeps the
    // sprite, x, scales and angle, and moves down 10: 235 becomes 245.
    const SpriteDraw& s = canvas.draws()[0];
    EXPECT_EQ(s.sprite, Sprite::spr_title);
    EXPECT_EQ(s.x, 238);
    EXPECT_EQ(s.y, 245);
    EXPECT_EQ(s.xscale, 1.02);
    EXPECT_EQ(s.yscale, 0.98);
    EXPECT_EQ(s.angle, 12);
    EXPECT_EQ(s.colour, black);
    // The shadow's opacity is fixed: the entity's own 0.3 neither replaces nor scales it.
    EXPECT_EQ(s.alpha, 0.5);
    const SpriteDraw& self = canvas.draws()[1];
    EXPECT_EQ(self.y, 235);
    EXPECT_EQ(self.colour, (Color{255, 40, 40}));
    EXPECT_EQ(self.alpha, 0.3);
}

// The start values are random, so 20 stars are sampled and each is followed from creation to
// removal. With a delay of 10, a star is still there after step 16 and gone after step 17.
TEST(Star, SlowsFadesAndGoesOnSchedule) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);  // a scene that stays while the stars live
    for (int i = 0; i < 20; ++i) {
        Entity& star = g.create(Kind::star, 240, 400);
        const EntityId id = star.id();
        EXPECT_GE(star.xscale, 0.2);
        EXPECT_LT(star.xscale, 1);
        EXPECT_EQ(star.xscale, star.yscale);
        EXPECT_GE(star.speed(), 3);
        EXPECT_LT(star.speed(), 8);
        const int delay = star.timer(0);
        EXPECT_GE(delay, 10);
        EXPECT_LE(delay, 20);
        // Odd-numbered stars are slowed so that they stop long before they are removed, which lets
        // the loop check that a stopped star stays put instead of reversing.
        if (i % 2 == 1) star.set_speed(0.25);  // both components reach 0 within 3 steps
        // Read after the slowing above, so the first comparison in the loop starts from the speed
        // the star really has.
        double h = std::abs(star.hspeed()), v = std::abs(star.vspeed());
        double x = star.x, y = star.y;
        // The timer fires `delay` frames on; that frame's step is the first of eight fading ones.
        for (int f = 1; f < delay + 7; ++f) {
            sim.step();
            // An ASSERT, because `star` is a reference and must not be read once the entity is
            // gone.
            ASSERT_NE(g.find(id), nullptr) << "star " << i << " delay " << delay << " step " << f;
            // Less or equal rather than less: a component that has reached 0 stays there while the
            // star goes on fading.
            EXPECT_LE(std::abs(star.hspeed()), h);
            EXPECT_LE(std::abs(star.vspeed()), v);
            h = std::abs(star.hspeed());
            v = std::abs(star.vspeed());
            if (i % 2 == 1 && f > 3) {
                EXPECT_EQ(star.speed(), 0);
                EXPECT_EQ(star.x, x);
                EXPECT_EQ(star.y, y);
            }
            x = star.x;
            y = star.y;
        }
        sim.step();
        EXPECT_EQ(g.find(id), nullptr);
    }
}

// The bubble falls 2 a frame, so it stands at exactly 840 after 452 steps and at 842 after 453. It
// outlives the step that takes it past 840 and goes in the next one, so the limit is tested before
// the motion.
TEST(TitleBubble, MadeAtMinus64IsRemoved454FramesLater) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    Entity& b = g.create(Kind::title_bubble, 100, -64);
    const EntityId id = b.id();
    EXPECT_EQ(b.speed(), 2);
    EXPECT_EQ(b.direction(), 270);
    EXPECT_GE(b.xscale, 0.2);
    EXPECT_LT(b.xscale, 1);
    EXPECT_EQ(b.xscale, b.yscale);
    sim.run(453);
    ASSERT_NE(g.find(id), nullptr);
    EXPECT_EQ(b.y, 842);  // past 840 after 453 motion phases
    EXPECT_EQ(b.x, 100);
    sim.step();
    EXPECT_EQ(g.find(id), nullptr);
}

TEST(TitleBubble, SpawnerMakesPairsWhileOnAndClearsThemWhenOff) {
    Simulation sim(config());
    Game& g = sim.game();
    to_title(sim);
    std::vector<EntityId> seen;
    std::vector<std::uint64_t> pair_frames;
    // With at most 101 frames between pairs, 1200 frames leave room for at least 11 of them, so
    // the minimum of 10 asked for below does not depend on luck.
    for (int f = 0; f < 1200; ++f) {
        sim.step();
        int made = 0;
        for (Entity* e : g.all()) {
            if (e->kind() != Kind::title_bubble) continue;
            // Ids stay in `seen` after their bubbles have left, so each bubble is counted only in
            // the frame where it first appears.
            if (std::find(seen.begin(), seen.end(), e->id()) != seen.end()) continue;
            seen.push_back(e->id());
            ++made;
            // Made in this end step, moved by nothing yet.
            EXPECT_GE(e->x, 10);
            EXPECT_LT(e->x, 460);
            EXPECT_GE(e->y, -288);
            EXPECT_LT(e->y, -64);
        }
        if (made) {
            EXPECT_EQ(made, 2);
            pair_frames.push_back(g.frame());
        }
    }
    ASSERT_GE(pair_frames.size(), 10u);
    for (std::size_t i = 1; i < pair_frames.size(); ++i) {
        EXPECT_GE(pair_frames[i] - pair_frames[i - 1], 51u);
        EXPECT_LE(pair_frames[i] - pair_frames[i - 1], 101u);
    }
    // Without a bubble on screen here, the clearing check below would pass without testing
    // anything.
    ASSERT_GT(g.count(Kind::title_bubble), 0);
    g.per().bubbles = 0;
    sim.step();
    EXPECT_EQ(g.count(Kind::title_bubble), 0);
    // Almost twice the longest gap between pairs, so a spawner that was still running would have
    // shown itself.
    sim.run(200);
    EXPECT_EQ(g.count(Kind::title_bubble), 0);
}

TEST(TitleLogo, PulsesBetweenOneAndOnePointZeroThreeAndIsShadowed) {
    SimConfig c = config();
    // The draws are read back from the simulation's canvas at the end of the test.
    c.keep_draws = true;
    Simulation sim(std::move(c));
    Game& g = sim.game();
    to_title(sim);
    const Entity* logo = g.first(Kind::title);
    ASSERT_NE(logo, nullptr);
    // Both start outside the pulse's range, so the first frame replaces them.
    double lo = 2, hi = 0;
    std::vector<std::uint64_t> turns;  // frames in which it starts shrinking
    double prev = logo->xscale;
    bool growing = true;
    for (int f = 0; f < 250; ++f) {
        sim.step();
        lo = std::min(lo, logo->xscale);
        hi = std::max(hi, logo->xscale);
        if (growing && logo->xscale < prev) turns.push_back(g.frame());
        // An unchanged scale counts as growing, so a peak held for two frames is still recorded
        // once, when the scale first drops.
        growing = logo->xscale >= prev;
        prev = logo->xscale;
    }
    EXPECT_GT(lo, 0.998);
    EXPECT_LT(hi, 1.032);
    EXPECT_GT(hi, 1.029);
    // At no more than 63 frames a pulse, 250 frames hold at least three peaks, which gives two or
    // more gaps to measure.
    ASSERT_GE(turns.size(), 3u);
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(turns[i] - turns[i - 1]), 61.0, 2.0);
    }

    const Drawn log(sim.canvas());
    const auto draws = log.of(Sprite::spr_title);
    // Two draws after 250 steps means the canvas holds a single frame: the shadow first, then the
    // logo over it.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].y, 245);
    EXPECT_EQ(draws[0].colour, black);
    EXPECT_EQ(draws[0].alpha, 0.5);
    EXPECT_EQ(draws[1].y, 235);
}

TEST(TitleBackground, DarkensItselfOnlyInTheMenuScenes) {
    struct Case {
        const char* scene;
        bool dark;
    };
    for (const Case c : {Case{"room4", false}, Case{"tutorial_room", true}, Case{"info_room", true},
                         Case{"hiscore_room", true}, Case{"room5", false}}) {
        // A new simulation for each scene, so no background or scene state carries over from the
        // previous case.
        Simulation sim(config());
        Game& g = sim.game();
        to_title(sim);
        g.goto_scene(c.scene);
        sim.step();
        ASSERT_EQ(g.scene_name(), c.scene);
        Entity* bg = g.first(Kind::tittle_background);
        // A scene without a background of its own gets one made here, since the dark layer depends
        // on the current scene and not on how the entity came to be.
        if (!bg) bg = &g.create(Kind::tittle_background, 0, 0);
        // Drawing the entity by hand on its own canvas keeps everything else in the scene out of
        // the record.
        RecordingCanvas canvas(nullptr, true);
        bg->on_draw(canvas);
        const Drawn drawn(canvas);
        ASSERT_FALSE(drawn.draws().empty());
        EXPECT_EQ(drawn.draws()[0].sprite, Sprite::spr_tittle_background);
        const auto layer = drawn.of(Sprite::spr_dark_layer);
        // The ASSERT also guards the layer[0] reads below, which need exactly one draw.
        ASSERT_EQ(layer.size(), c.dark ? 1u : 0u) << c.scene;
        if (c.dark) {
            EXPECT_EQ(layer[0].frame, 0);
            EXPECT_EQ(layer[0].x, 0);
            EXPECT_EQ(layer[0].y, 0);
            EXPECT_EQ(layer[0].xscale, 1);
            EXPECT_EQ(layer[0].colour, black);
            EXPECT_EQ(layer[0].alpha, 0.6);
        }
    }
}

TEST(TitleBackground, HidesTheFieldAndTheHudUntilItGoes) {
    SimConfig c = config();
    c.keep_draws = true;
    Simulation sim(std::move(c));
    Game& g = sim.game();
    to_title(sim);
    // Every field entity and the HUD are drawn before (under) the background.
    const int bg_depth = g.first(Kind::tittle_background)->depth;
    // A lower depth is drawn later and so on top. The field kinds must therefore lie above the
    // background's depth number, and the title's own kinds below it.
    EXPECT_LT(bg_depth, g.kind_entry(Kind::bubble).depth);
    EXPECT_LT(bg_depth, g.kind_entry(Kind::score_hud).depth);
    EXPECT_LT(bg_depth, g.kind_entry(Kind::counter_controller).depth);
    for (Kind k : {Kind::title, Kind::play_button, Kind::rate_button, Kind::title_bubble})
        EXPECT_LT(g.kind_entry(k).depth, bg_depth) << name_of(k);
    // The fade cover has to be drawn over the sound toggle as well.
    EXPECT_LT(g.kind_entry(Kind::fade_in).depth, g.kind_entry(Kind::sound_controller_on).depth);
    const Drawn log(sim.canvas());
    EXPECT_TRUE(log.of(Sprite::spr_bubble).empty());  // frozen: not drawn
}

}  // namespace
}  // namespace plk
