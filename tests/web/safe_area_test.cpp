// Where the field sits on a screen with a notch, rounded corners or a home indicator: inside
// the safe area, as large as fits there, centred in it.
#include "runtime/platform/letterbox.hpp"

#include <gtest/gtest.h>

#include "runtime/color.hpp"

namespace plk {
namespace {

TEST(SafeArea, TheFieldStaysInsideTheInsetsAndIsAsLargeAsFits) {
    struct Case {
        const char* what;
        int w, h;
        Insets in;
        double density;  // expected
    };
    const Case cases[] = {
        // A tall phone: the insets fall in the bars, so the field keeps its size.
        {"tall phone, notch and home bar", 1170, 2532, {141, 0, 102, 0}, 1170.0 / 480},
        // A shorter screen: the field shrinks to stay clear of both.
        {"short phone, deep insets", 1080, 1920, {150, 0, 150, 0}, 1620.0 / 800},
        {"landscape, notch at the side", 2532, 1170, {0, 141, 63, 141}, (1170.0 - 63) / 800},
        {"one-sided top inset", 480, 800, {40, 0, 0, 0}, 760.0 / 800},
        {"no insets", 1000, 800, {}, 1.0},
    };
    for (const Case& c : cases) {
        const Letterbox box = fit_field(c.w, c.h, c.in);
        const double safe_l = c.in.left, safe_t = c.in.top;
        const double safe_r = c.w - c.in.right, safe_b = c.h - c.in.bottom;
        EXPECT_NEAR(box.density, c.density, 1e-9) << c.what;
        EXPECT_GE(box.x, safe_l - 1e-9) << c.what;
        EXPECT_GE(box.y, safe_t - 1e-9) << c.what;
        EXPECT_LE(box.x + box.width, safe_r + 1e-9) << c.what;
        EXPECT_LE(box.y + box.height, safe_b + 1e-9) << c.what;
        // Centred in the safe area.
        EXPECT_NEAR(box.x - safe_l, safe_r - (box.x + box.width), 1e-9) << c.what;
        EXPECT_NEAR(box.y - safe_t, safe_b - (box.y + box.height), 1e-9) << c.what;
        // A tap on the field's corners maps back onto the field.
        const FieldPoint tl = to_field(box, box.x + 0.5, box.y + 0.5);
        EXPECT_TRUE(tl.inside) << c.what;
        const FieldPoint br = to_field(box, box.x + box.width - 0.5, box.y + box.height - 0.5);
        EXPECT_TRUE(br.inside) << c.what;
        EXPECT_NEAR(br.x, view_width - 0.5 / box.density, 1e-6) << c.what;
    }
}

TEST(SafeArea, ZeroOrImpossibleInsetsGiveThePlainLetterbox) {
    struct Case {
        int w, h;
        Insets in;
    };
    const Case cases[] = {
        {1170, 2532, {}},
        {1170, 2532, {-20, -5, -30, -1}},      // nonsense from a page: read as none
        {390, 844, {500, 0, 400, 0}},          // leaves no height: ignored on that axis
        {390, 844, {0, 200, 0, 200}},          // leaves no width
    };
    for (const Case& c : cases) {
        const Letterbox plain = fit_field(c.w, c.h);
        const Letterbox box = fit_field(c.w, c.h, c.in);
        EXPECT_DOUBLE_EQ(box.density, plain.density) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.x, plain.x);
        EXPECT_DOUBLE_EQ(box.y, plain.y);
    }
}

}  // namespace
}  // namespace plk
