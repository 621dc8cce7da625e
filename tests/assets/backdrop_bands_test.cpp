// The bands around the field come from the backdrop's edge alone: smooth along it, darker and
// calmer away from the field, and touching the field on the right side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "assets/art/backdrop_bands.hpp"

namespace plk::art {
namespace {

// 48 x 80: red on the left, blue on the right, and a white panel (a button, say) in the middle,
// well away from every edge.
Image backdrop() {
    Image im;
    im.width = 48;
    im.height = 80;
    im.rgba.resize(48 * 80 * 4);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 48; ++x) {
            std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(y) * 48 + x) * 4];
            const bool panel = x > 12 && x < 36 && y > 20 && y < 60;
            p[0] = panel ? 255 : x < 24 ? 200 : 20;
            p[1] = panel ? 255 : 40;
            p[2] = panel ? 255 : x < 24 ? 20 : 200;
            p[3] = 255;
        }
    return im;
}

const std::uint8_t* at(const Image& im, int x, int y) {
    return &im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
}

int brightness(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

TEST(BackdropBands, EachSideTouchesTheFieldWithTheEdgesColours) {
    struct Case {
        BandSide side;
        int width, height;
        // Where the band meets the field, at its red end and at its blue end; and its far side's.
        int near_red_x, near_red_y, near_blue_x, near_blue_y, far_x, far_y;
    };
    const int d = band_depth - 1;
    const Case cases[] = {
        {BandSide::top, 48, band_depth, 0, d, 47, d, 24, 0},
        {BandSide::bottom, 48, band_depth, 0, 0, 47, 0, 24, d},
        // The left edge is all red, the right all blue: the join is that colour along it.
        {BandSide::left, band_depth, 80, d, 10, d, 70, 0, 40},
        {BandSide::right, band_depth, 80, 0, 10, 0, 70, d, 40},
    };
    const Image bg = backdrop();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        const Image band = backdrop_band(bg, c.side);
        ASSERT_EQ(band.width, c.width);
        ASSERT_EQ(band.height, c.height);
        const std::uint8_t* red = at(band, c.near_red_x, c.near_red_y);
        const std::uint8_t* blue = at(band, c.near_blue_x, c.near_blue_y);
        if (c.side != BandSide::right) {
            EXPECT_GT(red[0], red[2] + 60) << "red where the edge is red";
        }
        if (c.side != BandSide::left) {
            EXPECT_GT(blue[2], blue[0] + 60) << "blue where the edge is blue";
        }
        EXPECT_LT(brightness(at(band, c.far_x, c.far_y)), brightness(red) * 0.8) << "darker away from the field";
        for (int y = 0; y < band.height; ++y)
            for (int x = 0; x < band.width; ++x) EXPECT_EQ(at(band, x, y)[3], 255);
    }
}

TEST(BackdropBands, SmoothAndWithNothingFromInsideTheField) {
    const Image band = backdrop_band(backdrop(), BandSide::top);
    ASSERT_EQ(band.width, 48);
    int largest_step = 0, brightest = 0;
    for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x) {
            brightest = std::max(brightest, brightness(at(band, x, y)));
            if (x > 0)
                for (int ch = 0; ch < 3; ++ch)
                    largest_step = std::max(largest_step, std::abs(at(band, x, y)[ch] - at(band, x - 1, y)[ch]));
        }
    // The edge jumps by 180 from red to blue; the band eases across it.
    EXPECT_LT(largest_step, 24);
    // The white panel is not at the edge: nothing as bright as it shows.
    EXPECT_LT(brightest, 3 * 200);
    // Calm far away: the far side is close to one colour.
    const std::uint8_t* far_left = at(band, 0, 0);
    const std::uint8_t* far_right = at(band, 47, 0);
    EXPECT_LT(std::abs(far_left[0] - far_right[0]), 40);
}

TEST(BackdropBands, NoBackdropNoBand) {
    EXPECT_TRUE(backdrop_band(Image{}, BandSide::top).rgba.empty());
    EXPECT_TRUE(backdrop_layers({}, 0.1).rgba.empty());
    Image short_pixels;
    short_pixels.width = 10;
    short_pixels.height = 10;
    short_pixels.rgba.resize(12);
    EXPECT_TRUE(backdrop_band(short_pixels, BandSide::left).rgba.empty());
}

}  // namespace
}  // namespace plk::art
