// Window pixels to field units, touch fingers to pointer slots, and SDL events to the game's
// input: bars press nothing, finger ids are never indexes, made-up mouse events are dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "runtime/sdl/event_translator.hpp"
#include "runtime/platform/finger_slots.hpp"
#include "runtime/platform/letterbox.hpp"
#include "tests/desktop/sdl_events.hpp"

namespace plk {
namespace {

// The scale is the smaller of w/480 and h/800, so the whole 480 by 800 field fits, and the
// leftover on the other axis is split evenly between two bars.
TEST(Letterbox, FieldFitsAndCentresWithBarsOnEitherAxis) {
    struct Case {
        int w, h;
        double density, x, y;
    };
    // Each row gives the output size, then the expected pixels per field unit and the field's top
    // left corner. For 1920 by 1080 the height decides: 1080/800 = 1.35, the field is 480 * 1.35 =
    // 648 wide, and (1920 - 648) / 2 = 636. For 300 by 800 the width decides: 300/480 = 0.625, the
    // field is 500 high, and (800 - 500) / 2 = 150.
    const Case cases[] = {
        {480, 800, 1, 0, 0},        // exact
        {960, 1600, 2, 0, 0},       // HiDPI, no bars
        {1000, 800, 1, 260, 0},     // wide: bars left and right
        {480, 1000, 1, 0, 100},     // tall: bars top and bottom
        {1920, 1080, 1.35, 636, 0}, // landscape screen in fullscreen
        {300, 800, 0.625, 0, 150},  // narrower than the field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Letterbox box = fit_field(c.w, c.h);
        EXPECT_DOUBLE_EQ(box.density, c.density);
        EXPECT_NEAR(box.x, c.x, 1e-9);
        EXPECT_NEAR(box.y, c.y, 1e-9);
        EXPECT_NEAR(box.width / box.height, 480.0 / 800.0, 1e-12);
        // The field's corners map to the field's corners.
        const FieldPoint tl = to_field(box, box.x, box.y);
        EXPECT_NEAR(tl.x, 0, 1e-9);
        EXPECT_NEAR(tl.y, 0, 1e-9);
        EXPECT_TRUE(tl.inside);
        // Equal bars put the middle of the output on the middle of the field, whatever the
        // density.
        const FieldPoint mid = to_field(box, c.w / 2.0, c.h / 2.0);
        EXPECT_NEAR(mid.x, 240, 1e-9);
        EXPECT_NEAR(mid.y, 400, 1e-9);
        // Half a pixel past either side is already outside, while the top left corner itself
        // counts as inside.
        EXPECT_FALSE(to_field(box, box.x + box.width + 0.5, box.y).inside);
        EXPECT_FALSE(to_field(box, box.x - 0.5, box.y).inside);
    }
}

// At 1000 by 800 the field spans x from 260 to 740; at 480 by 1000 it spans y from 100 to 900.
TEST(Letterbox, PointsOnTheBarsAreOutsideTheField) {
    const Letterbox wide = fit_field(1000, 800);
    EXPECT_FALSE(to_field(wide, 100, 400).inside);   // left bar
    EXPECT_FALSE(to_field(wide, 900, 400).inside);   // right bar
    EXPECT_TRUE(to_field(wide, 261, 400).inside);
    const Letterbox tall = fit_field(480, 1000);
    EXPECT_FALSE(to_field(tall, 240, 50).inside);    // top bar
    EXPECT_FALSE(to_field(tall, 240, 950).inside);   // bottom bar
    // Density is 1 here, so only the top bar is taken off: y = 500 - 100 = 400, and x stays 120.
    const FieldPoint p = to_field(tall, 120, 500);
    EXPECT_TRUE(p.inside);
    EXPECT_DOUBLE_EQ(p.x, 120);
    EXPECT_DOUBLE_EQ(p.y, 400);
}

// The picture in the bars covers the whole output, centred, on every aspect; a field that
// fills its output needs none.
TEST(Letterbox, BarFillCoversTheOutputAroundTheField) {
    // The first element spells out std::pair so that the list's type can be deduced from it; the
    // bare braces then convert to it. The sizes run from wide side bars down to 490 by 800, where
    // each bar is just 5 pixels.
    for (const auto& [w, h] : {std::pair{1280, 600}, {1080, 2340}, {600, 800}, {490, 800}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const BarFill f = bar_fill(fit_field(w, h), w, h);
        ASSERT_TRUE(f.needed);
        // The fill keeps the field's 480:800 shape, so it has to overhang one axis to cover the
        // other. At 1280 by 600, a width of at least 1280 means a height of at least 2133.
        EXPECT_LE(f.x, 0);
        EXPECT_LE(f.y, 0);
        EXPECT_GE(f.x + f.width, w);
        EXPECT_GE(f.y + f.height, h);
        EXPECT_NEAR(f.x + f.width / 2, w / 2.0, 1e-9);
        EXPECT_NEAR(f.width / f.height, 480.0 / 800.0, 1e-12);
        EXPECT_GT(f.dim, 0);
        EXPECT_LT(f.dim, 1);
    }
    EXPECT_FALSE(bar_fill(fit_field(480, 800), 480, 800).needed);
    EXPECT_FALSE(bar_fill(fit_field(960, 1600), 960, 1600).needed);
}

// The ids are huge, small and negative on purpose: a slot comes from the order of arrival and from
// what is free, and never from the id's value.
TEST(FingerSlots, LowestFreeSlotByFingerNotById) {
    FingerSlots s;
    const std::int64_t a = 987654321, b = 5, c = -3;
    EXPECT_EQ(s.down(a).slot, 0);
    EXPECT_EQ(s.down(b).slot, 1);
    EXPECT_EQ(s.down(c).slot, 2);
    EXPECT_EQ(s.up(b), 1);
    EXPECT_EQ(s.find(b), -1);
    // The freed slot 1 is the lowest free one again.
    EXPECT_EQ(s.down(42).slot, 1);
    // A second down of a finger already down keeps its slot and is a move.
    const FingerSlots::Down again = s.down(a);
    EXPECT_EQ(again.slot, 0);
    EXPECT_TRUE(again.already_down);
    EXPECT_EQ(s.up(777), -1);
    // Finger c held slot 2 before the clear and gets 0 after it, so no earlier finger still
    // occupies a slot.
    s.clear();
    EXPECT_EQ(s.down(c).slot, 0);
}

TEST(FingerSlots, AnEleventhFingerGetsNoSlot) {
    FingerSlots s;
    for (int i = 0; i < pointer_count; ++i) EXPECT_EQ(s.down(1000 + i).slot, i);
    EXPECT_EQ(s.down(99).slot, -1);
    // A refused finger is not remembered, so its lift finds nothing to free.
    EXPECT_EQ(s.up(99), -1);
    // Finger 1000 + i took slot i, so lifting 1004 frees slot 4, the one place left for finger 99.
    EXPECT_EQ(s.up(1004), 4);
    EXPECT_EQ(s.down(99).slot, 4);
}

using test::finger;
using test::key;
using test::mouse;

SDL_Event window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

using T = InputEvent::Type;

TEST(EventTranslator, MouseIsPointerZeroInFieldUnitsOnAHiDpiWindow) {
    EventTranslator t;
    // Window point (250, 200) doubles to pixel (500, 400); less the 260 pixel left bar, at density
    // 1, that is field point (240, 400).
    t.set_geometry(500, 400, 1000, 800);  // window coordinates are half the pixels; bars left and right
    std::vector<InputEvent> out;
    t.translate(mouse(SDL_MOUSEBUTTONDOWN, 250, 200), out);  // window centre
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::press);
    EXPECT_EQ(out[0].pointer, 0);
    EXPECT_DOUBLE_EQ(out[0].x, 240);
    EXPECT_DOUBLE_EQ(out[0].y, 400);
    // Events are appended to the vector, which the translator does not empty, so the release lands
    // at index 1 behind the press.
    t.translate(mouse(SDL_MOUSEBUTTONUP, 250, 200), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].type, T::release);
}

TEST(EventTranslator, PressOnTheBarsPressesNothingAndItsLiftReleasesNothing) {
    EventTranslator t;
    t.set_geometry(1000, 800, 1000, 800);
    std::vector<InputEvent> out;
    t.translate(mouse(SDL_MOUSEBUTTONDOWN, 50, 400), out);
    t.translate(mouse(SDL_MOUSEBUTTONUP, 50, 400), out);
    // Finger positions are fractions of the window: 0.99 * 1000 = 990, beyond the field's right
    // edge at 740.
    t.translate(finger(SDL_FINGERDOWN, 7, 0.99f, 0.5f), out);
    t.translate(finger(SDL_FINGERUP, 7, 0.99f, 0.5f), out);
    EXPECT_TRUE(out.empty());
}

TEST(EventTranslator, SyntheticMouseFromTouchIsDropped) {
    EventTranslator t;
    t.set_geometry(480, 800, 480, 800);
    std::vector<InputEvent> out;
    // SDL marks mouse events it makes up from touches with this id. Passing them on as well would
    // report one touch twice.
    t.translate(mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID), out);
    EXPECT_TRUE(out.empty());
    t.translate(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::press);
}

TEST(EventTranslator, FingersTakeSlotsAndFocusLossLiftsThemAll) {
    EventTranslator t;
    t.set_geometry(480, 800, 480, 800);
    std::vector<InputEvent> out;
    // The fractions scale by the window size: 0.25 * 480 = 120 and 0.25 * 800 = 200.
    t.translate(finger(SDL_FINGERDOWN, 123456789, 0.25f, 0.25f), out);
    t.translate(finger(SDL_FINGERDOWN, 3, 0.75f, 0.75f), out);
    t.translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), out);  // repeated down: a move
    t.translate(finger(SDL_FINGERMOTION, 123456789, 0.3f, 0.3f), out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].type, T::press);
    EXPECT_EQ(out[0].pointer, 0);
    EXPECT_DOUBLE_EQ(out[0].x, 120);
    EXPECT_DOUBLE_EQ(out[0].y, 200);
    EXPECT_EQ(out[1].type, T::press);
    EXPECT_EQ(out[1].pointer, 1);
    EXPECT_EQ(out[2].type, T::move);
    EXPECT_EQ(out[2].pointer, 1);
    EXPECT_EQ(out[3].type, T::move);
    EXPECT_EQ(out[3].pointer, 0);

    out.clear();
    // Held pointers are released in slot order before focus_lost is reported, so no press is left
    // without its release.
    t.translate(window_event(SDL_WINDOWEVENT_FOCUS_LOST), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, T::release);
    EXPECT_EQ(out[0].pointer, 0);
    EXPECT_EQ(out[1].type, T::release);
    EXPECT_EQ(out[1].pointer, 1);
    EXPECT_EQ(out[2].type, T::focus_lost);
    // The slots are free: a new finger takes slot 0, a stale lift does nothing.
    out.clear();
    // Finger 3 held slot 1 until focus went. Its late lift must add nothing, which leaves the
    // press of finger 55 as the single event.
    t.translate(finger(SDL_FINGERUP, 3, 0.5f, 0.5f), out);
    t.translate(finger(SDL_FINGERDOWN, 55, 0.5f, 0.5f), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pointer, 0);
}

TEST(EventTranslator, KeysAndWindowEvents) {
    EventTranslator t;
    std::vector<InputEvent> out;
    // Nine key events go in and six come out: Alt+Enter, the unmapped A key and the auto-repeated
    // Enter are dropped. Keys need no geometry, so none is set.
    t.translate(key(SDLK_RETURN), out);
    t.translate(key(SDLK_KP_ENTER), out);
    t.translate(key(SDLK_BACKSPACE), out);
    t.translate(key(SDLK_ESCAPE), out);
    t.translate(key(SDLK_SPACE), out);
    t.translate(key(SDLK_p), out);
    t.translate(key(SDLK_RETURN, KMOD_LALT), out);  // fullscreen toggle, not the game's Enter
    t.translate(key(SDLK_a), out);
    SDL_Event repeat = key(SDLK_RETURN);
    repeat.key.repeat = 1;
    t.translate(repeat, out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].key, Key::enter);
    EXPECT_EQ(out[1].key, Key::enter);
    EXPECT_EQ(out[2].key, Key::backspace);
    EXPECT_EQ(out[3].key, Key::escape);
    EXPECT_EQ(out[4].key, Key::space);
    EXPECT_EQ(out[5].key, Key::p);

    out.clear();
    // SDL sends RESTORED after a maximise as well as after a minimise, so it counts only when a
    // MINIMIZED came before it. Five events therefore give four.
    t.translate(window_event(SDL_WINDOWEVENT_RESTORED), out);  // un-maximise: no event
    t.translate(window_event(SDL_WINDOWEVENT_MINIMIZED), out);
    t.translate(window_event(SDL_WINDOWEVENT_RESTORED), out);
    t.translate(window_event(SDL_WINDOWEVENT_FOCUS_GAINED), out);
    // SDL sends this when the contents of render targets are lost and must be drawn again; the
    // game receives it as lose_surfaces.
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    t.translate(reset, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].type, T::minimized);
    EXPECT_EQ(out[1].type, T::restored);
    EXPECT_EQ(out[2].type, T::focus_gained);
    EXPECT_EQ(out[3].type, T::lose_surfaces);
}

}  // namespace
}  // namespace plk
