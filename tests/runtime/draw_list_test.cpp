// The kept frame: what it records, that a replay hands the very draws back, and when a picture
// counts as the one the screen shows already.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/platform/draw_list.hpp"

namespace plk {
namespace {

// Drives DrawList through three uses. A replay into LogDrawer turns the kept draws into lines of
// text that can be compared exactly. Lists recorded with one difference at a time are checked with
// ==. ShownPicture is then given two lists and a number, and asked whether that picture still
// stands on screen. The sprite numbers 3 and 4 matter only because they appear in the logged
// lines.
constexpr Sprite bubble{3}, dot{4};

// Writes every draw it is handed as a line.
class LogDrawer : public Drawer {
public:
    std::vector<std::string> lines;
    void draw_sprite(Sprite s, int frame, double x, double y, double xs, double ys, double angle, Color c,
                     double alpha) override {
        // Each kind of draw logs a different colour channel: red here, green for rectangles, blue
        // for text. The test colours set just that channel, so 9, 4 and 7 in the expected lines
        // show that the colour came through. The int conversion keeps a byte-sized channel from
        // printing as a character.
        add("sprite", static_cast<int>(s), frame, x, y, xs, ys, angle, int{c.r}, alpha);
    }
    void fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
        add("rect", x1, y1, x2, y2, int{c.g}, alpha);
    }
    void draw_text(double size, std::string_view text, double x, double y, HAlign h, VAlign v, Color c,
                   double alpha) override {
        add("text", size, std::string(text), x, y, static_cast<int>(h), static_cast<int>(v), int{c.b}, alpha);
    }
    void draw_surface_opaque(SurfaceId id, double x, double y) override { add("surface", id, x, y); }

private:
    template <class... T>
    void add(const T&... parts) {
        // The fold writes the parts from left to right with a space after each, the last included,
        // which is why every expected line ends in a space.
        std::ostringstream out;
        ((out << parts << ' '), ...);
        lines.push_back(out.str());
    }
};

TEST(DrawList, AReplayHandsBackEveryVisibleDrawInOrderWithItsText) {
    DrawList list;
    // A first frame, cleared: nothing of it (its text above all) may leak into the next.
    list.text(20, "old", 1, 1, HAlign::left, VAlign::top, white, 1);
    list.clear();
    // The negative y scale must survive: a mirrored sprite is still visible, and only a scale of
    // exactly 0 is dropped below.
    list.sprite(bubble, 2, 10, 20, 1.5, -1, 30, Color{9, 0, 0}, 0.5);
    list.text(30, "Ana", 240, 100, HAlign::center, VAlign::middle, Color{0, 0, 7}, 1);
    list.rect(5, 6, 7, 8, Color{0, 4, 0}, 0.25);
    // A second, multi-byte text after "Ana" shows that each text draw gets back its own
    // characters, whole.
    list.text(12, "ÿ名", 0, 0, HAlign::right, VAlign::bottom, white, 0.75);
    list.surface(2, 0, 0);
    // Draws that show nothing are left out.
    list.sprite(no_sprite, 0, 0, 0, 1, 1, 0, white, 1);
    // From here each draw has a single reason to be invisible: no width, no height, zero or
    // negative alpha, or no characters. A failure therefore points to one condition.
    list.sprite(dot, 0, 0, 0, 0, 1, 0, white, 1);
    list.sprite(dot, 0, 0, 0, 1, 0, 0, white, 1);
    list.sprite(dot, 0, 0, 0, 1, 1, 0, white, 0);
    list.rect(0, 0, 1, 1, white, -1);
    list.text(12, "", 0, 0, HAlign::left, VAlign::top, white, 1);
    list.text(12, "gone", 0, 0, HAlign::left, VAlign::top, white, 0);

    LogDrawer log;
    list.replay(log);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "sprite 3 2 10 20 1.5 -1 30 9 0.5 ",
                             "text 30 Ana 240 100 1 1 7 1 ",
                             "rect 5 6 7 8 4 0.25 ",
                             "text 12 ÿ名 0 0 2 2 255 0.75 ",
                             "surface 2 0 0 ",
                         }));
}

TEST(DrawList, FramesAreTheSameOnlyWithTheSameDrawsInTheSameOrder) {
    struct Frame {
        double bubble_x = 100;
        const char* score = "12";
        bool score_first = false;
        // At the default of 0 the list drops the dot, so the base frame holds two draws; 0.1 makes
        // it three.
        double dot_alpha = 0;  // a dot drawn last, invisible at 0
        bool cleared = false;  // recorded over an earlier frame
    };
    const auto record = [](const Frame& f) {
        DrawList l;
        if (f.cleared) {
            l.text(20, "an earlier frame", 0, 0, HAlign::left, VAlign::top, white, 1);
            l.clear();
        }
        // Called exactly once per frame, before or after the bubble, so score_first changes the
        // order but not the set of draws.
        const auto score = [&] { l.text(20, f.score, 10, 10, HAlign::left, VAlign::top, white, 1); };
        if (f.score_first) score();
        l.sprite(bubble, 0, f.bubble_x, 100, 1, 1, 0, white, 1);
        if (!f.score_first) score();
        l.sprite(dot, 0, 1, 1, 1, 1, 0, white, f.dot_alpha);
        return l;
    };
    const DrawList base = record({});
    struct Case {
        const char* what;
        Frame frame;
        bool same;
    };
    // Each case changes one field from the defaults. "13" has the length of "12", so only
    // comparing the characters tells them apart, and 100.001 against 100 shows that positions get
    // no tolerance.
    const Case cases[] = {
        {"the same draws", {}, true},
        {"recorded after clearing another frame", {.cleared = true}, true},
        {"a visible draw more", {.dot_alpha = 0.1}, false},
        {"the text changed, its length not", {.score = "13"}, false},
        {"the same draws in another order", {.score_first = true}, false},
        {"a bubble moved a little", {.bubble_x = 100.001}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(record(c.frame) == base, c.same) << c.what;
}

TEST(ShownPicture, APictureShowsOnlyWhileNothingChangedOrLostIt) {
    DrawList field, over, other;
    field.sprite(bubble, 0, 100, 100, 1, 1, 0, white, 1);
    other.sprite(bubble, 0, 101, 100, 1, 1, 0, white, 1);
    over.rect(0, 0, 10, 10, white, 1);

    ShownPicture shown;
    EXPECT_FALSE(shown.shows(field, over, 0)) << "nothing is on screen yet";
    shown.now_shows(field, over, 0);
    EXPECT_TRUE(shown.shows(field, over, 0));
    EXPECT_FALSE(shown.shows(other, over, 0)) << "another field";
    EXPECT_FALSE(shown.shows(field, DrawList{}, 0)) << "the overlay went";
    // Both lists are unchanged here; the number alone must make the picture count as different.
    EXPECT_FALSE(shown.shows(field, over, 1)) << "a surface's pixels changed";
    shown.lost();
    EXPECT_FALSE(shown.shows(field, over, 0)) << "the window lost it";

    // Shown again after a run of presents left out, should the system have lost it unsaid.
    shown.now_shows(field, over, 0);
    // An unchanged picture is accepted most_kept times, then refused once so that it is presented
    // again. The bound on kept ends the loop at most_kept + 1 if the refusal never comes, so the
    // test fails instead of hanging.
    int kept = 0;
    while (shown.shows(field, over, 0) && kept <= ShownPicture::most_kept) ++kept;
    EXPECT_EQ(kept, ShownPicture::most_kept);
    // Recording the picture anew starts the allowance over.
    shown.now_shows(field, over, 0);
    EXPECT_TRUE(shown.shows(field, over, 0));
}

}  // namespace
}  // namespace plk
