// The countdown: four numerals on a fixed timeline, then the run starts.
#include <map>

#include "gameplay/countdown.hpp"
#include "tests/gameplay/field.hpp"

namespace plk::field_test {
namespace {

struct Snapshot {
    std::vector<int> numerals;  // sprite frames of the numerals on screen
    bool director = false;
    double opacity = -1;  // the director's, while it exists
    int start = 0;
};

// Makes a countdown inside a frame (as the play button does) and records every frame from it.
std::vector<Snapshot> run_countdown(Field& f, int frames, int freeze_from = -1, int freeze_for = 0) {
    struct Maker : Entity {
        bool done = false;
        void on_step() override {
            if (done) return;
            done = true;
            engine().create(Kind::counter_controller, -391, 370);
        }
    };
    f.g.spawn<Maker>(Kind::title, 0, 0);
    std::vector<Snapshot> out;
    for (int frame = 0; frame <= frames; ++frame) {
        if (frame == freeze_from) {
            f.g.freeze_kind(Kind::counter_controller);
            f.g.freeze_kind(Kind::numbers);
        }
        if (frame == freeze_from + freeze_for && freeze_from >= 0) {
            f.g.unfreeze_kind(Kind::counter_controller);
            f.g.unfreeze_kind(Kind::numbers);
        }
        f.step();
        Snapshot s;
        f.g.each(Kind::numbers, [&](Entity& e) { s.numerals.push_back(e.image_frame()); });
        s.director = f.g.exists(Kind::counter_controller);
        if (s.director) s.opacity = f.g.first(Kind::counter_controller)->image_alpha;
        s.start = f.per().start;
        out.push_back(s);
    }
    return out;
}

TEST(Countdown, Timeline) {
    Field f;
    const auto t = run_countdown(f, 150);
    struct Row {
        int frame;
        std::vector<int> numerals;
        bool director;
        int start;
    };
    const Row rows[] = {
        {0, {}, true, 0},          {19, {}, true, 0},        {20, {0}, true, 0},
        {49, {0}, true, 0},        {50, {0, 1}, true, 0},    {53, {0, 1}, true, 0},
        {54, {1}, true, 0},        {80, {1, 2}, true, 0},    {84, {2}, true, 0},
        {110, {2, 3}, true, 0},    {114, {3}, true, 0},      {130, {3}, true, 0},
        {137, {3}, true, 0},       {138, {3}, false, 1},     {143, {3}, false, 1},
        {144, {}, false, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(t[r.frame].numerals, r.numerals) << "frame " << r.frame;
        EXPECT_EQ(t[r.frame].director, r.director) << "frame " << r.frame;
        EXPECT_EQ(t[r.frame].start, r.start) << "frame " << r.frame;
    }
    // The final delay: the opacity falls from timer 4's frame on.
    EXPECT_DOUBLE_EQ(t[129].opacity, 1);
    EXPECT_NEAR(t[130].opacity, 0.9, 1e-12);
    EXPECT_NEAR(t[137].opacity, 0.2, 1e-12);
}

// Leaving the scene mid-countdown discards the director and its numerals; the run never starts.
TEST(Countdown, SceneChangeDiscardsItAndTheRunNeverStarts) {
    Field f;
    f.put(Kind::counter_controller, -391, 370);
    f.step(52);
    ASSERT_EQ(f.count(Kind::numbers), 2);
    f.g.goto_scene("room4");
    f.step(200);
    EXPECT_EQ(f.g.scene_name(), "room4");
    EXPECT_EQ(f.count(Kind::counter_controller), 0);
    EXPECT_EQ(f.count(Kind::numbers), 0);
    EXPECT_EQ(f.per().start, 0);
}

TEST(Countdown, NumeralPathThroughItsChain) {
    Field f;
    f.put(Kind::counter_controller, -391, 370);
    f.step(20);
    Entity* n = f.g.first(Kind::numbers);
    ASSERT_NE(n, nullptr);
    EXPECT_DOUBLE_EQ(n->x, 557);
    EXPECT_DOUBLE_EQ(n->y, 374);
    EXPECT_EQ(n->image_speed, 0);
    struct Mark {
        int after;  // frames after the numeral was made
        double x, scale;
    };
    // Each stage ends on its exact value: slide in, swell, settle.
    const Mark marks[] = {{7, 241, 1}, {17, 241, 1.5}, {27, 241, 1}};
    int at = 0;
    for (const Mark& m : marks) {
        f.step(m.after - at);
        at = m.after;
        EXPECT_DOUBLE_EQ(n->x, m.x) << m.after;
        EXPECT_DOUBLE_EQ(n->xscale, m.scale) << m.after;
    }
    const EntityId id = n->id();
    f.step(6);
    EXPECT_LT(n->x, 241);
    EXPECT_NE(f.g.find(id), nullptr);
    f.step();
    EXPECT_EQ(f.g.find(id), nullptr) << "a numeral lives 34 frames";
}

// A freeze (as the pause makes) holds timers, the fade and the numerals' animations: the run
// starts exactly as much later as the freeze lasted, and no step of a chain is skipped.
TEST(Countdown, FreezeLengthensItByTheFrozenTime) {
    for (const int from : {5, 30, 133}) {
        Field f;
        const auto t = run_countdown(f, 200, from, 25);
        int started = -1;
        for (int i = 0; i < static_cast<int>(t.size()); ++i)
            if (t[i].start == 1) {
                started = i;
                break;
            }
        EXPECT_EQ(started, 138 + 25) << "frozen from " << from;
    }
    Field f;
    f.put(Kind::counter_controller, -391, 370);
    f.step(32);  // numeral 0 swells from frame 27 to 37
    Entity* n = f.g.first(Kind::numbers);
    ASSERT_NE(n, nullptr);
    const double held = n->xscale;
    f.g.freeze(*n);
    f.step(30);
    EXPECT_DOUBLE_EQ(n->xscale, held);
    f.g.unfreeze(*n);
    f.step(5);
    EXPECT_DOUBLE_EQ(n->xscale, 1.5);
    f.step(10);
    EXPECT_DOUBLE_EQ(n->xscale, 1);
    EXPECT_DOUBLE_EQ(n->x, 241);
}

TEST(Countdown, TapsBeforeTheStartDoNothing) {
    Field f(4);
    f.put(Kind::counter_controller, -391, 370);
    Entity& b = f.put(Kind::bubble, 240, 600);
    const EntityId id = b.id();
    for (int i = 0; i < 136; i += 8) {
        f.tap(240, 600);
        f.step(7);
    }
    EXPECT_NE(f.g.find(id), nullptr);
    EXPECT_DOUBLE_EQ(b.xscale, 0.3);
    f.step(138 - 136 - 1);
    EXPECT_EQ(f.per().start, 0);
    f.tap(240, 600);
    EXPECT_EQ(f.per().start, 1);
    EXPECT_EQ(f.g.find(id), nullptr) << "the frame the run starts already takes taps";
}

}  // namespace
}  // namespace plk::field_test
