// When a loop holds its frames: only while nobody watches and the game says a run would go on
// by itself; the first step after a hold starts the clock afresh, once. The desktop loop's own
// test drives it through SDL's window events; the page's hidden tab comes in by set_minimised.
#include <gtest/gtest.h>

#include "runtime/platform/frame_hold.hpp"

namespace plk {
namespace {

using Step = FrameHold::Step;

InputEvent event(InputEvent::Type t) {
    InputEvent e;
    e.type = t;
    return e;
}

TEST(FrameHold, HoldsOnlyAnUnattendedRunWhileAwayAndResumesOnce) {
    FrameHold hold;
    EXPECT_EQ(hold.next(true), Step::run) << "watched: an unattended run plays";
    hold.set_minimised(true);  // a hidden tab
    EXPECT_EQ(hold.next(false), Step::run) << "away, but something would pause it";
    EXPECT_EQ(hold.next(true), Step::hold);
    EXPECT_EQ(hold.next(true), Step::hold);
    hold.set_minimised(false);
    EXPECT_EQ(hold.next(true), Step::resume);
    EXPECT_EQ(hold.next(true), Step::run);
    // Lost focus and a minimise each make the window away, and it is back only when both are.
    hold.note(event(InputEvent::Type::focus_lost));
    hold.note(event(InputEvent::Type::minimized));
    hold.note(event(InputEvent::Type::restored));
    EXPECT_TRUE(hold.away());
    EXPECT_EQ(hold.next(true), Step::hold);
    hold.note(event(InputEvent::Type::key));
    hold.note(event(InputEvent::Type::focus_gained));
    EXPECT_FALSE(hold.away());
    EXPECT_EQ(hold.next(true), Step::resume);
    // A run that ends while held (nothing unattended any more) is let go at once.
    hold.note(event(InputEvent::Type::focus_lost));
    EXPECT_EQ(hold.next(true), Step::hold);
    EXPECT_EQ(hold.next(false), Step::resume);
}

}  // namespace
}  // namespace plk
