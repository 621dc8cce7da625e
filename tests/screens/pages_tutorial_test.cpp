// The tutorial: nine pages drawn exactly as written, turned only forward; the forward button's
// growth on every press.
#include <string>
#include <vector>

#include "assets/art/sprite_layout.hpp"
#include "pages_fixture.hpp"
#include "assets/art/art.hpp"
#include "screens/tutorial.hpp"

namespace plk::pages_testing {
namespace {

// Turns the tutorial's pages with real taps on the forward button and compares the texts and
// pictures of the last frame with a table kept here. The page number counts from 0, so the nine
// entries of the table are pages 0 to 8, and higher numbers have a picture but no text. The
// fixture enters the scene and waits out the pop-in; the tests outside it enter by themselves,
// because they need a press during the pop-in or a second visit.
constexpr double forward_x = 410, forward_y = 62;

struct Line {
    double x, y;
    const char* text;
};

// Written out again here, so a slip in the game's own table shows.
const std::vector<std::vector<Line>> expected_pages = {
    {{44, 624, "TAP THE BUBBLES TO"}, {44, 662, "EARN POINTS!"}},
    {{84, 624, "EVERY BUBBLE IS"}, {84, 662, "DIFFERENT"}},
    {{54, 615, "TAP THE MULTICOLOR"}, {54, 653, "BUBBLE TO RECOVER"}, {54, 691, "SOME HEALTH!"}},
    {{84, 615, "TAP 5 BLACK "}, {84, 653, "BOMB TO UNLOCK"}, {84, 691, "THE DETONATOR!"}},
    {{36, 628, "WHEN THE DETONATOR"}, {36, 666, "ICON APPEARS TAP IT!"}},
    {{84, 628, "DON'T TAP THESE "}, {84, 666, "BOMBS!"}},
    {{74, 619, "IF A BUBBLE BURST"}, {74, 657, "YOU'LL LOSE A LIFE"}, {74, 695, "POINT"}},
    {{74, 609, "THE GAME IS OVER "}, {74, 647, "ONCE YOU LOSE ALL "}, {74, 685, "YOUR LIFE POINTS"}},
    {{44, 609, "THE ICON OFFER YOU"}, {44, 647, "TO LOGIN AND UPLOAD"}, {44, 685, "YOUR BEST SCORE!"}},
};

// Checks one page of the table against the last frame, so page must be below 9. Rows must match in
// draw order and to the character, trailing blanks included. A wrong row count returns from this
// helper before texts is indexed out of range, but the calling test goes on.
void expect_page_drawn(const Drawn& log, std::size_t page) {
    const std::vector<Draw> texts = log.texts();
    const std::vector<Line>& lines = expected_pages[page];
    ASSERT_EQ(texts.size(), lines.size()) << "page " << page;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(texts[i].text, lines[i].text) << "page " << page;
        EXPECT_DOUBLE_EQ(texts[i].x, lines[i].x);
        EXPECT_DOUBLE_EQ(texts[i].y, lines[i].y);
        EXPECT_EQ(texts[i].h, HAlign::left);
        EXPECT_EQ(texts[i].v, VAlign::top);
        EXPECT_EQ(texts[i].colour, white);
        EXPECT_DOUBLE_EQ(texts[i].alpha, 1);
    }
}

class TutorialPages : public ::testing::Test {
protected:
    void SetUp() override {
        t.enter("tutorial_room");
        t.sim.run(20);  // the forward button's pop-in
    }
    // Looked up anew on each call and dereferenced at once, so this is for use while the tutorial
    // scene is running.
    Tutorial& display() { return *t.first<Tutorial>(Kind::tutorial); }
    Entity& forward() { return *t.first(Kind::forward_button); }
    PagesSim t;
};

TEST_F(TutorialPages, EightPressesShowPageEightANinthDrawsNoText) {
    EXPECT_EQ(display().tutorial_font, &t.game().fonts.tutorial_font);
    expect_page_drawn(t.log, 0);
    for (std::size_t page = 1; page <= 8; ++page) {
        t.tap(forward_x, forward_y);
        EXPECT_EQ(display().page(), static_cast<int>(page));
        // The tap's own frame must already show the new page, with no frame of delay.
        expect_page_drawn(t.log, page);
        EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
        EXPECT_EQ(forward().image_frame(), 1);
        EXPECT_DOUBLE_EQ(forward().xscale, 0.4);  // the growth starts over at every press
        // Puts a frame without a press between two taps, in which the growth can move on from 0.4.
        t.sim.step();
    }
    // The page number neither stops nor wraps after the last text: it goes on to 11 while the
    // picture stays at frame 9.
    for (int page = 9; page <= 11; ++page) {
        t.tap(forward_x, forward_y);
        EXPECT_EQ(display().page(), page);
        EXPECT_TRUE(t.log.texts().empty());
        EXPECT_EQ(t.plays(Sound::snd_buttons_sounds), 1);
        // Past the last page, a picture of its own.
        const int i = t.log.index_of(Sprite::spr_tutorial);
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.log.draws()[static_cast<std::size_t>(i)].frame, 9);
    }
}

TEST_F(TutorialPages, PageIsDrawnWithADropShadowAboveTheText) {
    std::vector<Draw> page;
    for (const Draw& d : t.log.draws())
        if (d.op == Draw::Op::sprite && d.sprite == Sprite::spr_tutorial) page.push_back(d);
    // The page sprite is drawn twice: first in black at half alpha and 10 lower, then as the page
    // itself on top.
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].colour, black);
    EXPECT_DOUBLE_EQ(page[0].alpha, 0.5);
    EXPECT_DOUBLE_EQ(page[0].y, page[1].y + 10);
    // The illustration ends above the first text row; the plate under the rows reaches past
    // the last (y 685 and its 30 units).
    const SpriteInfo& info = sprite_info(Sprite::spr_tutorial);
    // Subtracting yorigin gives the sprite's top edge, and the added 10 leaves room for the
    // shadow. 609 is the highest first row in the table, used by the last two pages.
    EXPECT_LE(page[1].y - info.yorigin + art::tutorial_size + 10, 609);
    EXPECT_GE(page[1].y - info.yorigin + info.height, 685 + 30);
}

TEST(TutorialForward, PressDuringThePopInJumpsToTheGrowth) {
    PagesSim t;
    t.enter("tutorial_room");
    t.sim.run(4);
    Entity& forward = *t.first(Kind::forward_button);
    // Makes sure that the press really falls within the pop-in; otherwise the jump to 0.4 would
    // prove nothing.
    EXPECT_LT(forward.xscale, 0.4);
    t.tap(forward_x, forward_y);
    EXPECT_DOUBLE_EQ(forward.xscale, 0.4);
    // The button stays after a press, so the same reference can follow the growth to its end at
    // 0.5.
    t.sim.run(20);
    EXPECT_DOUBLE_EQ(forward.xscale, 0.5);
}

TEST(TutorialForward, EveryVisitStartsAtPageZero) {
    PagesSim t;
    t.enter("tutorial_room");
    t.sim.run(20);
    t.tap(forward_x, forward_y);
    t.tap(forward_x, forward_y);
    // The two taps have brought the display to page 2, so a page number kept across visits would
    // show. The entity is looked up again after the change.
    t.game().goto_scene("tutorial_room");
    t.sim.step();
    t.sim.step();
    EXPECT_EQ(t.first<Tutorial>(Kind::tutorial)->page(), 0);
    expect_page_drawn(t.log, 0);
}

}  // namespace
}  // namespace plk::pages_testing
