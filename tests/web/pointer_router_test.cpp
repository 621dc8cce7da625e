// Browser pointers to game pointers: touch identifiers to slots, cancel as a lift, the mouse's
// echo of a touch dropped, and focus loss lifting everything.
#include "runtime/web/pointer_router.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plk {
namespace {

using T = InputEvent::Type;

FieldPoint at(double x, double y) { return {x, y, true}; }

// "press0@10,20 release0" and so on: what reached the game, in order.
std::string describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        if (!out.empty()) out += ' ';
        switch (e.type) {
            case T::press: out += "press"; break;
            case T::release: out += "release"; break;
            case T::move: out += "move"; break;
            default: out += "other"; break;
        }
        out += std::to_string(e.pointer);
        if (e.type != T::release) {
            out += '@';
            out += std::to_string(static_cast<int>(e.x));
            out += ',';
            out += std::to_string(static_cast<int>(e.y));
        }
    }
    return out;
}

TEST(PointerRouter, TouchIdentifiersTakeTheLowestFreeSlotAndKeepIt) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    // Browsers hand out identifiers that are not small numbers and not in order.
    r.touch_down(907, at(10, 10), 0, ev);
    r.touch_down(12, at(20, 20), 0, ev);
    r.touch_move(907, at(11, 12), 1, ev);
    r.touch_up(907, at(11, 12), 2, ev);
    r.touch_down(5, at(30, 30), 3, ev);  // reuses slot 0, freed above
    r.touch_move(12, at(21, 22), 4, ev);
    EXPECT_EQ(describe(ev), "press0@10,10 press1@20,20 move0@11,12 move0@11,12 release0 press0@30,30 move1@21,22");
    EXPECT_EQ(r.held(), 2);
}

TEST(PointerRouter, TenFingersAtMostAndUnknownFingersAreIgnored) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    for (long id = 100; id < 111; ++id) r.touch_down(id, at(1, 1), 0, ev);
    ASSERT_EQ(ev.size(), 10u);  // the eleventh finger has no pointer
    EXPECT_EQ(ev.back().pointer, 9);
    ev.clear();
    r.touch_move(110, at(2, 2), 1, ev);
    r.touch_up(110, at(2, 2), 1, ev);
    r.touch_up(999, at(2, 2), 1, ev);
    EXPECT_TRUE(ev.empty());
    r.touch_up(104, at(3, 3), 2, ev);
    EXPECT_EQ(describe(ev), "move4@3,3 release4");
}

TEST(PointerRouter, ARepeatedStartOfAHeldFingerIsAMove) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    r.touch_down(3, at(10, 10), 0, ev);
    r.touch_down(3, at(15, 15), 1, ev);
    EXPECT_EQ(describe(ev), "press0@10,10 move0@15,15");
}

TEST(PointerRouter, MouseEventsThatEchoATouchAreDropped) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    r.touch_down(1, at(50, 50), 1000, ev);
    r.mouse_down(0, at(50, 50), 1001, ev);  // while the finger is down
    r.touch_up(1, at(50, 50), 1050, ev);
    r.mouse_down(0, at(50, 50), 1060, ev);  // the browser's echo of the tap
    r.mouse_up(0, at(50, 50), 1061, ev);
    EXPECT_EQ(describe(ev), "press0@50,50 move0@50,50 release0");
    // Well after the last touch the mouse is a mouse again.
    ev.clear();
    r.mouse_down(0, at(60, 60), 1050 + PointerRouter::touch_echo_ms, ev);
    r.mouse_move(at(61, 62), 1900, ev);
    r.mouse_up(0, at(61, 62), 1901, ev);
    EXPECT_EQ(describe(ev), "press0@60,60 move0@61,62 move0@61,62 release0");
}

TEST(PointerRouter, OnlyTheLeftButtonPressesAndHoverMovesNothing) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    r.mouse_move(at(5, 5), 0, ev);
    r.mouse_down(2, at(5, 5), 0, ev);
    r.mouse_up(2, at(5, 5), 0, ev);
    EXPECT_TRUE(ev.empty());
    r.mouse_down(0, at(5, 5), 0, ev);
    r.mouse_down(0, at(6, 6), 0, ev);  // a second down without an up is not a second press
    EXPECT_EQ(describe(ev), "press0@5,5");
}

TEST(PointerRouter, AMouseHeldWhenATouchArrivesIsStillReleased) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    r.mouse_down(0, at(5, 5), 0, ev);
    r.touch_down(8, at(40, 40), 10, ev);
    r.mouse_up(0, at(6, 6), 11, ev);
    EXPECT_EQ(describe(ev), "press0@5,5 press1@40,40 move0@6,6 release0");
}

TEST(PointerRouter, ReleaseAllLiftsEveryPointerAndFreesTheSlots) {
    PointerRouter r;
    std::vector<InputEvent> ev;
    r.touch_down(1, at(1, 1), 0, ev);
    r.touch_down(2, at(2, 2), 0, ev);
    ev.clear();
    r.release_all(ev);
    ASSERT_EQ(ev.size(), static_cast<std::size_t>(pointer_count));
    for (const InputEvent& e : ev) EXPECT_EQ(e.type, T::release);
    EXPECT_EQ(r.held(), 0);
    // The lifts of those fingers, should they still come, are of fingers no longer known.
    ev.clear();
    r.touch_up(1, at(1, 1), 1, ev);
    r.touch_down(9, at(3, 3), 2, ev);
    EXPECT_EQ(describe(ev), "press0@3,3");
}

}  // namespace
}  // namespace plk
