// Small images share atlas pages: places on a page never overlap or leave it, a place given back
// is taken again, and a page with nothing left on it is whole again.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/sdl/texture_atlas.hpp"

namespace plk {
namespace {

using Place = ShelfPacker::Place;

bool overlap(const Place& a, const Place& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ShelfPacker, PlacesStayOnThePageAndApart) {
    // Sizes as the game's images come: glyphs, dots, bubbles, frames of a fireball.
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{31, 40}, Case{29, 29}, Case{133, 133}, Case{166, 166}, Case{285, 220}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ShelfPacker packer(1024, 1024);
        std::vector<Place> taken;
        for (int i = 0; i < 5000; ++i) {
            const auto p = packer.take(c.width, c.height);
            if (!p) break;
            EXPECT_GE(p->x, 0);
            EXPECT_GE(p->y, 0);
            EXPECT_LE(p->x + p->width, 1024);
            EXPECT_LE(p->y + p->height, 1024);
            for (const Place& q : taken) ASSERT_FALSE(overlap(*p, q));
            taken.push_back(*p);
        }
        // Taken until full: shelves of one size fill the page but for a sliver.
        EXPECT_EQ(static_cast<int>(taken.size()), (1024 / c.width) * (1024 / c.height));
        EXPECT_EQ(packer.in_use(), static_cast<int>(taken.size()));
    }
}

TEST(ShelfPacker, MixedSizesShareShelvesOnlyWhenNearlyAsHigh) {
    ShelfPacker packer(256, 256);
    const auto tall = packer.take(40, 100);
    const auto near = packer.take(40, 85);   // on the tall one's shelf
    const auto low = packer.take(40, 30);    // would waste most of that shelf: a shelf of its own
    ASSERT_TRUE(tall && near && low);
    EXPECT_EQ(near->y, tall->y);
    EXPECT_EQ(near->x, tall->x + tall->width);
    EXPECT_GE(low->y, tall->y + tall->height);
    // Nothing wider or higher than the page, and nothing empty.
    EXPECT_FALSE(packer.take(257, 10));
    EXPECT_FALSE(packer.take(10, 257));
    EXPECT_FALSE(packer.take(0, 10));
}

TEST(ShelfPacker, PlacesGivenBackAreTakenAgainAndAnEmptiedPageStartsAfresh) {
    ShelfPacker packer(100, 100);
    std::vector<Place> taken;
    while (const auto p = packer.take(50, 50)) taken.push_back(*p);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_FALSE(packer.take(20, 20));  // full
    packer.give_back(taken[2]);
    const auto again = packer.take(50, 50);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, taken[2].x);
    EXPECT_EQ(again->y, taken[2].y);
    // A place of another size does not fit a hole it could overlap a neighbour from.
    packer.give_back(*again);
    EXPECT_FALSE(packer.take(60, 50));
    // Every place given back: the page is whole again, for any size.
    for (const std::size_t i : {0u, 1u, 3u}) packer.give_back(taken[i]);
    EXPECT_EQ(packer.in_use(), 0);
    const auto whole = packer.take(100, 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->x, 0);
    EXPECT_EQ(whole->y, 0);
}

// Images come and go as screens change: what they give back must serve other images, or a page
// fills with holes that only an image of the very same size could take.
TEST(ShelfPacker, GivenBackStretchesServeNarrowerAndMergedWiderImagesAndEmptiedRowsAnyHeight) {
    ShelfPacker packer(100, 100);
    const auto a = packer.take(30, 40), b = packer.take(30, 40), c = packer.take(30, 40);
    ASSERT_TRUE(a && b && c);
    packer.give_back(*b);
    const auto narrower = packer.take(20, 36);  // in b's stretch, not at the shelf's end
    ASSERT_TRUE(narrower);
    EXPECT_EQ(narrower->x, b->x);
    EXPECT_EQ(narrower->y, b->y);
    packer.give_back(*narrower);
    packer.give_back(*a);
    const auto wider = packer.take(60, 40);  // a's and b's stretches, merged
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->x, a->x);
    EXPECT_EQ(wider->y, a->y);
    // A low image keeps off a shelf in use: it would waste most of its height...
    const auto low = packer.take(10, 10);
    ASSERT_TRUE(low);
    EXPECT_GE(low->y, a->y + a->height);
    // ...but once the top shelf empties its rows take any height, up to the page's.
    packer.give_back(*low);
    packer.give_back(*wider);
    packer.give_back(*c);
    EXPECT_EQ(packer.in_use(), 0);
    const auto tall = packer.take(100, 100);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->y, 0);
}

TEST(ShelfPacker, PlacesNeverOverlapWhileImagesOfManySizesComeAndGo) {
    ShelfPacker packer(512, 512);
    std::vector<Place> live;
    std::uint32_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    int taken = 0;
    for (int step = 0; step < 20000; ++step) {
        if (!live.empty() && next(3) == 0) {
            const std::size_t i = static_cast<std::size_t>(next(static_cast<int>(live.size())));
            packer.give_back(live[i]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (const auto p = packer.take(8 + next(120), 8 + next(120))) {
            ASSERT_LE(p->x + p->width, 512);
            ASSERT_LE(p->y + p->height, 512);
            for (const Place& q : live) ASSERT_FALSE(overlap(*p, q)) << "step " << step;
            live.push_back(*p);
            ++taken;
        }
        ASSERT_EQ(packer.in_use(), static_cast<int>(live.size()));
    }
    EXPECT_GT(taken, 5000);  // the page kept taking images as others went
}

}  // namespace
}  // namespace plk
