// The frame engine's binding semantics: phase order, participation, removal, timers, freezing,
// scenes, animations and motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assets/art/art.hpp"
#include "game/kinds.hpp"
#include "runtime/engine.hpp"
#include "runtime/headless/fake_services.hpp"
#include "runtime/headless/recording_audio.hpp"
#include "runtime/headless/recording_canvas.hpp"

namespace plk {
namespace {

using Log = std::vector<std::string>;

// An entity that writes every handler it runs to a log, and runs an optional hook per handler.
class Probe : public Entity {
public:
    // The log is borrowed and must outlive the probe's last handler; a null log turns logging off
    // while the hook still runs.
    Probe(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Gets the probe itself and the handler's name without the probe's prefix. Tests set it after
    // the spawn has returned, so it does not see "create".
    std::function<void(Probe&, const std::string&)> hook;

    void on_create() override { note("create"); }
    void on_timer(int k) override { note("timer" + std::to_string(k)); }
    void on_press() override { note("press"); }
    void on_press_anywhere() override { note("press_anywhere"); }
    void on_key(Key) override { note("key"); }
    void on_window_lost() override { note("window_lost"); }
    void on_begin_step() override { note("begin_step"); }
    void on_step() override { note("step"); }
    void on_end_step() override { note("end_step"); }
    void on_draw(Canvas&) override { note("draw"); }
    void on_user(int k) override { note("user" + std::to_string(k)); }
    void on_remove() override { note("remove"); }
    void on_scene_end() override { note("scene_end"); }
    void on_animation_end() override { note("animation_end"); }

private:
    // The entry is written before the hook runs, so whatever the hook logs or causes comes after
    // the handler's own entry. Tests that compare log positions depend on this order.
    void note(const std::string& what) {
        if (log_) log_->push_back(name_ + ":" + what);
        if (hook) hook(*this, what);
    }
    Log* log_;
    std::string name_;
};

struct World {
    RecordingCanvas canvas;
    RecordingAudio audio;
    FakeServices services{nullptr, "/nonexistent"};
    Engine engine{Platform{canvas, audio, services}, game_art().sprites(), 7};
    Log log;

    // Scene b exists to give scene changes a destination. Launching does not start a scene by
    // itself; the frame that follows does, so tests begin with scene a already running.
    World() {
        SceneDesc a;
        a.name = "a";
        SceneDesc b;
        b.name = "b";
        engine.add_scene(a);
        engine.add_scene(b);
        engine.launch("a");
        frame();  // frame 0 starts scene a
        log.clear();
    }
    // Spawns between frames unless a hook calls it. The default kind is bubble, so several probes
    // in one test usually share a kind and are counted together.
    Probe& probe(const std::string& name, Kind kind = Kind::bubble, double x = 0, double y = 0) {
        return engine.spawn<Probe>(kind, x, y, &log, name);
    }
    void frame(std::vector<InputEvent> events = {}) { engine.step(events); }
    // Keeps the entries that begin with the prefix and cuts it off. Callers include the colon, as
    // in "p:", because a bare "p" would also match names such as "plain" or "parent".
    std::vector<std::string> only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
};

// Pointer 0 is the default because the entity press handlers answer to that one alone; other
// pointers are seen through pointer_pressed_on.
InputEvent press(double x, double y, int pointer = 0) {
    InputEvent e;
    e.type = InputEvent::Type::press;
    e.x = x;
    e.y = y;
    e.pointer = pointer;
    return e;
}

InputEvent key(Key k) {
    InputEvent e;
    e.type = InputEvent::Type::key;
    e.key = k;
    return e;
}

TEST(Frame, PhasesRunInOrder) {
    World w;
    Probe& p = w.probe("p");
    p.sprite_index = Sprite::spr_bubble;
    p.image_speed = 1000;  // passes the last frame at once
    // Set between frames, a timer of 1 is due in the very next frame, so all the phases can be
    // observed in a single one.
    p.set_timer(0, 1);
    w.log.clear();
    InputEvent lost;
    lost.type = InputEvent::Type::focus_lost;
    // The press lands where the probe stands, at 0, 0, and gives two entries: the handler for a
    // hit on the entity first, then the one for a press anywhere.
    w.frame({press(0, 0), key(Key::enter), lost});
    EXPECT_EQ(w.only("p:"), (std::vector<std::string>{"begin_step", "timer0", "press", "press_anywhere",
                                                       "key", "window_lost", "step", "animation_end",
                                                       "end_step", "draw"}));
}

// Losing focus and being minimised both count as losing the window, once a frame however many
// arrive; getting it back is no such event.
TEST(Frame, WindowLostReachesActiveEntitiesOnceAFrame) {
    using T = InputEvent::Type;
    struct Case {
        std::vector<T> events;
        int expected;
    };
    const Case cases[] = {
        {{T::focus_lost}, 1},   {{T::minimized}, 1}, {{T::focus_lost, T::minimized}, 1},
        {{T::focus_gained}, 0}, {{T::restored}, 0},  {{}, 0},
    };
    for (const Case& c : cases) {
        World w;
        w.probe("p");
        // The frozen probe receives the same events in the same frame, which shows that freezing,
        // not the event, decides who is told.
        w.engine.freeze(w.probe("frozen"));
        w.log.clear();
        std::vector<InputEvent> events;
        for (T t : c.events) {
            InputEvent e;
            e.type = t;
            events.push_back(e);
        }
        w.frame(events);
        const auto lost = [&](const std::string& who) {
            const std::vector<std::string> seen = w.only(who + ":");
            return static_cast<int>(std::count(seen.begin(), seen.end(), "window_lost"));
        };
        EXPECT_EQ(lost("p"), c.expected) << c.events.size();
        EXPECT_EQ(lost("frozen"), 0);
    }
}

TEST(Frame, EntityMadeInAPhaseJoinsFromTheNextPhase) {
    // For each phase that makes a child: the child's handlers seen in that same frame.
    struct Case {
        std::string phase;
        std::vector<std::string> child_sees;
    };
    // A child made in begin_step misses that phase and the timers and input after it, yet gets its
    // first step. One made in step has to wait for end_step, although it stands later in creation
    // order than its parent.
    const std::vector<Case> cases = {
        {"begin_step", {"create", "step", "end_step", "draw"}},
        {"step", {"create", "end_step", "draw"}},
        {"end_step", {"create", "draw"}},
    };
    for (const Case& c : cases) {
        World w;
        Probe& parent = w.probe("parent");
        bool made = false;
        parent.hook = [&](Probe&, const std::string& what) {
            if (what != c.phase || made) return;
            made = true;
            w.probe("child");
        };
        w.frame();
        EXPECT_EQ(w.only("child:"), c.child_sees) << "made in " << c.phase;
    }
}

TEST(Frame, CreationHandlerRunsInsideTheCreatingCall) {
    World w;
    Probe& parent = w.probe("parent");
    parent.hook = [&](Probe&, const std::string& what) {
        if (what != "step") return;
        Probe& child = w.probe("child");
        w.log.push_back("parent:after-create");
        child.x = 42;  // the creator may set fields before anything else happens to it
    };
    w.frame();
    // Both searches run over one copy of the log, so the iterators can be compared: a smaller one
    // means an earlier entry.
    const auto seq = w.log;
    const auto create_at = std::find(seq.begin(), seq.end(), "child:create");
    const auto after_at = std::find(seq.begin(), seq.end(), "parent:after-create");
    ASSERT_NE(create_at, seq.end());
    EXPECT_LT(create_at, after_at);
}

TEST(Frame, RemovalRunsAtOnceAndTheRestOfTheHandlerGoesOn) {
    World w;
    Probe& victim = w.probe("victim");
    // Made after the victim, so in the step phase the victim's handler has already run when the
    // killer's hook removes it.
    Probe& killer = w.probe("killer");
    killer.hook = [&](Probe&, const std::string& what) {
        if (what != "step") return;
        w.engine.remove(victim);
        // The killer is a bubble too, so the expected count is 1 and exists stays true. A count of
        // 2 would mean that the removal had been put off.
        w.log.push_back(std::string("killer:after-remove exists=") +
                        (w.engine.exists(Kind::bubble) ? "1" : "0") + " count=" +
                        std::to_string(w.engine.count(Kind::bubble)));
    };
    victim.sprite_index = Sprite::spr_bubble;
    const EntityId victim_id = victim.id();  // its memory goes at the end of the frame
    w.log.clear();
    w.frame({press(0, 0)});
    // The victim stepped before the killer (creation order), then met no later phase.
    EXPECT_EQ(w.only("victim:"), (std::vector<std::string>{"begin_step", "press", "press_anywhere",
                                                            "step", "remove"}));
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "killer:after-remove exists=1 count=1"),
              w.log.end());
    EXPECT_EQ(w.engine.find(victim_id), nullptr);
}

TEST(Frame, RemovedEntityIsNotMetByVisitsOrTapTests) {
    World w;
    Probe& a = w.probe("a", Kind::bubble, 100, 100);
    a.sprite_index = Sprite::spr_bubble;
    // A different kind keeps the remover out of the bubble visit below, so the visit has nobody
    // left to meet.
    Probe& remover = w.probe("remover", Kind::bomb);
    // Each starting value is the opposite of, or different from, the expected one, so the test
    // also fails if the hook never runs.
    bool tapped_before = false, tapped_after = true;
    int visited = -1;
    remover.hook = [&](Probe&, const std::string& what) {
        if (what != "end_step") return;
        tapped_before = pointer_pressed_on(a);
        w.engine.remove(a);
        tapped_after = pointer_pressed_on(a);
        visited = 0;
        w.engine.each(Kind::bubble, [&](Entity&) { ++visited; });
    };
    w.frame({press(100, 100)});
    EXPECT_TRUE(tapped_before);
    EXPECT_FALSE(tapped_after);
    EXPECT_EQ(visited, 0);
}

// A timer set to n in some phase of frame f fires in the timers phase of frame f + n.
TEST(Timers, FireNFramesAfterTheFrameTheyWereSetIn) {
    // The phases lie on both sides of the timers phase. A timer set to 1 in begin_step must not
    // fire in the timers phase of that same frame, while one set in end_step must fire in the
    // next.
    for (const std::string phase : {"begin_step", "step", "end_step", "timer0"}) {
        for (int n : {1, 2, 5}) {
            World w;
            Probe& p = w.probe("p");
            std::vector<std::uint64_t> fired;
            std::uint64_t set_in = 0;
            bool armed_once = false;
            if (phase == "timer0") {
                // With 3 set between frames, the first firing comes in the third frame. The hook
                // then arms the timer with n, so set_in is the frame of that firing.
                p.set_timer(0, 3);  // first firing arms the timer again from its own handler
            }
            p.hook = [&](Probe& self, const std::string& what) {
                if (what == "timer0") fired.push_back(w.engine.frame());
                if (what == phase && !armed_once) {
                    armed_once = true;
                    set_in = w.engine.frame();
                    self.set_timer(0, n);
                }
            };
            // Twelve frames cover the longest case: 3 until the first firing and 5 more after
            // arming again make 8.
            for (int i = 0; i < 12; ++i) w.frame();
            ASSERT_FALSE(fired.empty()) << phase << " n=" << n;
            const std::uint64_t expected = set_in + static_cast<std::uint64_t>(n);
            // Searches all firings rather than taking the first, because in the timer0 case the
            // first one is the firing that did the arming.
            EXPECT_NE(std::find(fired.begin(), fired.end(), expected), fired.end())
                << "set in " << phase << " of frame " << set_in << " with n=" << n;
        }
    }
}

TEST(Timers, UnarmedReadsMinusOneAndFrozenFramesDoNotCount) {
    World w;
    Probe& p = w.probe("p");
    EXPECT_EQ(p.timer(0), -1);
    p.set_timer(0, 5);  // between frames: counts as set in the frame that just ended
    w.frame();
    EXPECT_EQ(p.timer(0), 4);
    w.engine.freeze(p);
    // Ten frames are more than the 4 left, so a timer that kept counting while frozen would have
    // run out here.
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_EQ(p.timer(0), 4);
    w.engine.unfreeze(p);
    w.log.clear();
    // The remaining 4 count down from where they stopped: the timer fires in the fourth frame and
    // then reads -1 again, as it did before it was ever set.
    for (int i = 0; i < 4; ++i) w.frame();
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "p:timer0"), 1);
    EXPECT_EQ(p.timer(0), -1);
}

TEST(Freeze, HidesFromExistsCountAndVisitsAndHoldsState) {
    World w;
    Probe& p = w.probe("p");
    // Going from 1 to 2 in 10 frames, the scale stands near 1.1 when the probe is frozen after one
    // frame.
    p.animate_scale(1, 1, 2, 2, 10, Curve::linear);
    w.frame();
    const double held = p.xscale;
    w.engine.freeze(p);
    EXPECT_FALSE(w.engine.exists(Kind::bubble));
    EXPECT_EQ(w.engine.count(Kind::bubble), 0);
    EXPECT_EQ(w.engine.first(Kind::bubble), nullptr);
    // Lookup by id still finds a frozen entity, unlike the lookups by kind above.
    EXPECT_NE(w.engine.find(p.id()), nullptr);
    w.log.clear();
    // Twenty frames exceed the whole animation, so the unchanged scale shows that it was held. The
    // empty log covers drawing and input as well as the steps.
    for (int i = 0; i < 20; ++i) w.frame({press(0, 0)});
    EXPECT_TRUE(w.log.empty());
    EXPECT_EQ(p.xscale, held);
    w.engine.unfreeze(p);
    // One of the ten frames was used before the freeze, so nine more bring the scale exactly to
    // its end value.
    for (int i = 0; i < 9; ++i) w.frame();
    EXPECT_EQ(p.xscale, 2);
}

TEST(Freeze, KindsAreExactAndFreezeAllIncludesTheCaller) {
    World w;
    Probe& plain = w.probe("plain", Kind::bubble);
    Probe& green = w.probe("green", Kind::green_bubble);
    w.engine.freeze_kind(Kind::bubble);
    EXPECT_TRUE(plain.frozen());
    EXPECT_FALSE(green.frozen());
    EXPECT_TRUE(w.engine.exists(Kind::green_bubble));
    w.engine.unfreeze_kind(Kind::bubble);
    EXPECT_FALSE(plain.frozen());
    w.log.clear();
    green.hook = [&](Probe& self, const std::string& what) {
        if (what == "step") {
            // Called from green's own step, after plain has stepped. The flag is read back in the
            // same handler, so it must already be set when the call returns.
            w.engine.freeze_all();
            w.log.push_back(std::string("green:frozen=") + (self.frozen() ? "1" : "0"));
        }
    };
    w.frame();
    EXPECT_TRUE(plain.frozen());
    EXPECT_TRUE(green.frozen());
    // The hook's entry is green's last, so the caller gets no end_step and no draw in this frame
    // either.
    EXPECT_EQ(w.only("green:").back(), "frozen=1");
    // A frozen entity is skipped by the rest of the phases of the frame it was frozen in.
    EXPECT_EQ(w.only("plain:"), (std::vector<std::string>{"begin_step", "step"}));
}

TEST(Scenes, ChangeDiscardsEntitiesKeepsPersistentOnesAndRunsSceneEndOfActiveOnly) {
    World w;
    Probe& plain = w.probe("plain");
    Probe& frozen = w.probe("frozen");
    Probe& keeper = w.probe("keeper");
    keeper.persistent = true;
    // Ten frames long with user event 1 at its end, so it is still running when the scene changes.
    keeper.animate_move(0, 0, 100, 0, 10, Curve::linear, 1);
    w.engine.freeze(frozen);
    plain.hook = [&](Probe&, const std::string& what) {
        if (what == "step" && w.engine.scene_name() == "a") w.engine.goto_scene("b");
    };
    w.log.clear();
    w.frame();
    // The scene_end handlers have run by now, but the new name shows up only once the next frame
    // starts scene b.
    EXPECT_EQ(w.engine.scene_name(), "a");  // the change happens at the end of the frame
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "keeper:end_step"), w.log.end());
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "plain:scene_end"), w.log.end());
    EXPECT_NE(std::find(w.log.begin(), w.log.end(), "keeper:scene_end"), w.log.end());
    EXPECT_EQ(std::find(w.log.begin(), w.log.end(), "frozen:scene_end"), w.log.end());
    // Being discarded with the scene is not a removal: the entity gets scene_end and no remove
    // entry.
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "plain:remove"), 0);
    w.frame();
    EXPECT_EQ(w.engine.scene_name(), "b");
    // All three probes are bubbles, so a count of 1 means that plain and the frozen probe are both
    // gone; freezing does not save an entity from the change.
    EXPECT_EQ(w.engine.count(Kind::bubble), 1);
    EXPECT_EQ(w.engine.first(Kind::bubble), &keeper);
    EXPECT_FALSE(keeper.move_animation().has_value());
    const double x = keeper.x;
    // Twelve frames are more than the animation's ten, so one that had survived the change would
    // have moved the probe and run user event 1.
    for (int i = 0; i < 12; ++i) w.frame();
    EXPECT_EQ(keeper.x, x);  // the dropped animation never finishes
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "keeper:user1"), 0);
}

TEST(Scenes, PlacedEntitiesAreMadeInOrderBeforeTheStartActions) {
    RecordingCanvas canvas;
    RecordingAudio audio;
    FakeServices services{nullptr, "/nonexistent"};
    Engine engine{Platform{canvas, audio, services}, game_art().sprites(), 1};
    const SceneNames names{kind_named, sprite_named};
    SceneDesc s;
    std::string error;
    ASSERT_TRUE(parse_scene("# test\nscene s\nplace bubble 1 2\nplace bomb 3 4\n", names, s, error)) << error;
    engine.add_scene(s);
    std::vector<std::string> seen;
    // Lists every entity that exists when the callback runs, then the scene itself, so the order
    // of the list shows that the placed entities came first.
    engine.on_scene_start = [&](const std::string& name) {
        for (Entity* e : engine.all()) seen.push_back(std::string(name_of(e->kind())));
        seen.push_back("start:" + name);
    };
    engine.launch("s");
    engine.step({});
    EXPECT_EQ(seen, (std::vector<std::string>{"bubble", "bomb", "start:s"}));
    EXPECT_EQ(engine.first(Kind::bomb)->x, 3);
}

TEST(Scenes, DescriptionErrorsNameTheLine) {
    const SceneNames names{kind_named, sprite_named};
    SceneDesc s;
    std::string error;
    EXPECT_FALSE(parse_scene("scene s\nplace nosuchkind 1 2\n", names, s, error));
    EXPECT_EQ(error, "line 2: unknown kind nosuchkind");
    EXPECT_FALSE(parse_scene("scene s\nplace bubble x 2\n", names, s, error));
    EXPECT_EQ(error, "line 2: bad position");
    // A description that holds no more than a comment names no scene and is refused.
    EXPECT_FALSE(parse_scene("# nothing\n", names, s, error));
}

TEST(Animation, StartAtOnceExactEndInFrameNFinishInTheBeginPhase) {
    World w;
    Probe& p = w.probe("p");
    std::vector<std::pair<std::uint64_t, double>> seen;  // frame, scale at the step phase
    p.hook = [&](Probe& self, const std::string& what) {
        if (what == "step") seen.emplace_back(w.engine.frame(), self.xscale);
    };
    // Read between frames, this is the number of the frame about to run, so the first step seen
    // belongs to f0 and the fourth to f0 + 3.
    const std::uint64_t f0 = w.engine.frame();
    // Requested between frames, as a handler of the previous frame would.
    p.animate_scale(1, 1, 3, 3, 4, Curve::linear, 2);
    // The start value is applied by the call itself, before any frame has run. After that each of
    // the 4 frames adds (3 - 1) / 4 = 0.5.
    EXPECT_EQ(p.xscale, 1);
    for (int i = 0; i < 6; ++i) w.frame();
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[0].second, 1.5);
    EXPECT_EQ(seen[1].second, 2.0);
    EXPECT_EQ(seen[2].second, 2.5);
    EXPECT_EQ(seen[3].second, 3.0);  // frame N: exactly the end value
    // The finish ran user event 2 in frame f0 + 3's begin phase, before its begin-step.
    const auto at = std::find(w.log.begin(), w.log.end(), "p:user2");
    ASSERT_NE(at, w.log.end());
    // The finish event stands directly before begin_step in the log, so the final scale is already
    // in place when the handlers of that frame run.
    EXPECT_EQ(*(at + 1), "p:begin_step");
    EXPECT_EQ(seen[3].first, f0 + 3);
}

TEST(Animation, ReplacementNeverFinishesAndScaleAndMoveRunSideBySide) {
    World w;
    Probe& p = w.probe("p");
    p.animate_scale(1, 1, 2, 2, 5, Curve::pop, 0);
    p.animate_move(0, 0, 10, 10, 5, Curve::slide, 1);
    w.frame();
    // Replaces the scale animation after one of its five frames. The new start value 4 shows at
    // once, the old finish event 0 is lost, and the move goes on untouched.
    p.animate_scale(4, 4, 5, 5, 3, Curve::pop, 3);
    EXPECT_EQ(p.xscale, 4);
    // Six frames are enough for both: the move has 4 left and the new scale animation takes 3.
    for (int i = 0; i < 6; ++i) w.frame();
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "p:user0"), 0);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "p:user1"), 1);
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "p:user3"), 1);
    EXPECT_EQ(p.xscale, 5);
    EXPECT_EQ(p.x, 10);
}

TEST(Animation, ChainedFromAFinishStartsInThatBeginPhase) {
    World w;
    Probe& p = w.probe("p");
    p.hook = [&](Probe& self, const std::string& what) {
        // The chained animation goes from 2 to 4 in 2 frames. It must still read 2 after the frame
        // that started it, then 3, then 4; an advance in the starting frame would give 3 too
        // early.
        if (what == "user0") self.animate_scale(2, 2, 4, 4, 2, Curve::linear, 1);
    };
    p.animate_scale(1, 1, 2, 2, 2, Curve::linear, 0);
    w.frame();
    w.frame();  // finishes: user0 starts the next one, which must not advance in this frame
    EXPECT_EQ(p.xscale, 2);
    w.frame();
    EXPECT_EQ(p.xscale, 3);
    w.frame();
    EXPECT_EQ(p.xscale, 4);
}

TEST(Animation, CurvesStartAtZeroEndAtOneAndThePopCurveOvershoots) {
    for (Curve c : {Curve::linear, Curve::pop, Curve::slide}) {
        EXPECT_DOUBLE_EQ(ease(c, 0), 0);
        EXPECT_DOUBLE_EQ(ease(c, 1), 1);
    }
    // Samples the curve at 101 points. A peak above 1.05 means that a pop from scale 1 to 2 passes
    // 2.05 on its way before it settles on 2.
    double peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, ease(Curve::pop, i / 100.0));
    EXPECT_GT(peak, 1.05);
    for (int i = 0; i <= 100; ++i) {
        EXPECT_GE(ease(Curve::slide, i / 100.0), 0);
        EXPECT_LE(ease(Curve::slide, i / 100.0), 1);
    }
}

TEST(Motion, SpeedDirectionAndComponentsStayInStep) {
    struct Case {
        double speed, direction, hspeed, vspeed;
    };
    // Directions are degrees, with 0 to the right and 90 up, while y grows downwards, so up is a
    // negative vspeed. Speed 5 at about 36.87 degrees gives 4 to the right and 3 up.
    const std::vector<Case> cases = {
        {2, 270, 0, 2}, {3, 90, 0, -3}, {1, 0, 1, 0}, {1, 180, -1, 0}, {5, 36.8698976458, 4, -3}};
    for (const Case& c : cases) {
        Entity e;
        e.set_motion(c.speed, c.direction);
        EXPECT_NEAR(e.hspeed(), c.hspeed, 1e-9) << c.direction;
        EXPECT_NEAR(e.vspeed(), c.vspeed, 1e-9) << c.direction;
        // The other way round: the components are set one at a time, and speed and direction must
        // follow from the two together.
        Entity f;
        f.set_hspeed(c.hspeed);
        f.set_vspeed(c.vspeed);
        EXPECT_NEAR(f.speed(), c.speed, 1e-9);
        // The tolerance is wider than for the speeds because the angle in the table is itself
        // rounded to ten decimals.
        EXPECT_NEAR(f.direction(), c.direction, 1e-6);
    }
    World w;
    Probe& p = w.probe("p", Kind::star, 10, 10);
    // The engine applies the motion once a frame: 2 downwards takes y from 10 to 12 and leaves x
    // alone.
    p.set_motion(2, 270);
    w.frame();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 12);
}

TEST(Input, TapTestSeesAllPointersButOnlyInTheFrameTheyWentDown) {
    World w;
    Probe& left = w.probe("left", Kind::bubble, 100, 300);
    Probe& right = w.probe("right", Kind::bubble, 380, 300);
    left.sprite_index = right.sprite_index = Sprite::spr_bubble;
    std::vector<std::string> tapped;
    auto watch = [&](Probe& self, const std::string& what) {
        if (what == "end_step" && pointer_pressed_on(self)) tapped.push_back(std::to_string(self.x));
    };
    left.hook = watch;
    right.hook = watch;
    // Pointers 3 and 9 show that the tap test depends neither on pointer 0 nor on neighbouring
    // numbers, and that two taps in one frame are both seen.
    w.frame({press(100, 300, 3), press(380, 300, 9)});
    EXPECT_EQ(tapped.size(), 2u);
    tapped.clear();
    // No release has been sent, so a test that looked at held pointers instead of fresh presses
    // would report both probes again.
    w.frame();  // both pointers still held
    EXPECT_TRUE(tapped.empty());
    // Entity press handlers see pointer 0 only.
    w.log.clear();
    w.frame({press(100, 300, 1)});
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "left:press"), 0);
}

TEST(Input, ClearingMakesLaterTestsOfTheFrameSeeNothing) {
    World w;
    Probe& first = w.probe("first", Kind::pause, 50, 50);
    Probe& second = w.probe("second", Kind::pause2, 50, 50);
    first.sprite_index = second.sprite_index = Sprite::spr_bubble;
    // The first probe is older, so its press handler runs first and clears the input while the
    // second, at the same spot, is still waiting for its turn.
    first.hook = [&](Probe&, const std::string& what) {
        if (what == "press") w.engine.input().clear();
    };
    w.log.clear();
    w.frame({press(50, 50), key(Key::enter)});
    // Both press handlers and the key are gone for the second probe, while the phases that need no
    // input go on as usual.
    EXPECT_EQ(w.only("second:"), (std::vector<std::string>{"begin_step", "step", "end_step", "draw"}));
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "first:key"), 0);
}

TEST(Draw, HigherDepthFirstTiesInCreationOrder) {
    World w;
    // A lower depth is drawn later and so ends up on top: 10 first, then the two zeros, then -10.
    // The front probe is made second, so creation order alone would give another result.
    w.probe("back").depth = 10;
    w.probe("front").depth = -10;
    w.probe("mid1").depth = 0;
    w.probe("mid2").depth = 0;
    w.log.clear();
    w.frame();
    std::vector<std::string> draws;
    for (const auto& l : w.log)
        if (l.ends_with(":draw")) draws.push_back(l.substr(0, l.find(':')));
    EXPECT_EQ(draws, (std::vector<std::string>{"back", "mid1", "mid2", "front"}));
}

TEST(Particles, BurstSystemIsReleasedAfterItsLastParticleDied) {
    World w;
    ParticleType t;
    t.life_min = 3;
    t.life_max = 5;
    w.engine.burst(t, 10, 10, 15, -6);
    EXPECT_EQ(w.engine.particle_systems(), 1u);
    // Lives run from 3 to 5 frames. After four the system must still be held for particles that
    // live longest; the fifth frame ends those too, and the system goes with them.
    for (int i = 0; i < 4; ++i) w.frame();
    EXPECT_EQ(w.engine.particle_systems(), 1u);
    w.frame();
    EXPECT_EQ(w.engine.particle_systems(), 0u);
}

TEST(Random, RangesAndPicks) {
    Random r(99);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) {
        // The two ranges end differently: real leaves out its upper bound, while whole includes
        // both of its ends and so can give -1, 0 or 1.
        const double v = r.real(2, 3);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 3);
        const int k = r.whole(-1, 1);
        ASSERT_GE(k, -1);
        ASSERT_LE(k, 1);
        // The picked value serves as the index, so the counts are per value and not per place in
        // the list. With 0 in two of four places, its share is 2 / 4.
        ++counts[r.pick({0, 0, 1, 2}) ];
    }
    // 0 is listed twice: about half of all picks.
    EXPECT_NEAR(counts[0] / 30000.0, 0.5, 0.02);
    EXPECT_NEAR(counts[1] / 30000.0, 0.25, 0.02);
    // Equal seeds must give equal sequences, which is what makes a seeded run repeatable.
    Random a(5), b(5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace plk
