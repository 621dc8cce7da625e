// Where a frame differs from the picture on screen: the areas its changed draws cover, or a
// whole redraw when the frames cannot be told apart draw by draw.
#include <gtest/gtest.h>

#include <array>

#include "runtime/platform/dirty_region.hpp"

namespace plk {
namespace {

// One 40 x 40 image with its origin at its centre, and one 480 x 800 backdrop.
class Catalog : public SpriteCatalog {
public:
    Catalog() {
        infos_[1] = {static_cast<Sprite>(1), 40, 40, 1, 20, 20};
        infos_[2] = {static_cast<Sprite>(2), 480, 800, 1, 0, 0};
    }
    int count() const override { return 3; }
    const SpriteInfo& info(Sprite s) const override { return infos_[static_cast<std::size_t>(s)]; }
    std::span<const FrameSpan> spans(Sprite) const override { return {}; }

private:
    std::array<SpriteInfo, 3> infos_{};
};

const Sprite bubble = static_cast<Sprite>(1), backdrop = static_cast<Sprite>(2);

bool covers(const std::vector<FieldRect>& areas, double x, double y) {
    for (const FieldRect& r : areas)
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
    return false;
}

// The title's kind of frame: a backdrop, a still button, a bubble somewhere, a score text.
DrawList frame(double bubble_x, double bubble_angle = 0, std::string_view score = "12") {
    DrawList l;
    l.sprite(backdrop, 0, 0, 0, 1, 1, 0, white, 1);
    l.sprite(bubble, 0, 400, 700, 1, 1, 0, white, 1);
    l.sprite(bubble, 0, bubble_x, 100, 1.5, 1.5, bubble_angle, white, 1);
    l.text(30, score, 240, 50, HAlign::center, VAlign::top, white, 1);
    return l;
}

TEST(ChangedAreas, AMovedImageIsRedrawnWhereItWasAndWhereItIsNow) {
    const Catalog catalog;
    std::vector<FieldRect> areas;
    ASSERT_TRUE(changed_areas(frame(100), frame(130), catalog, areas));
    EXPECT_TRUE(covers(areas, 100 - 29, 100 - 29)) << "its old corner (scaled by 1.5)";
    EXPECT_TRUE(covers(areas, 130 + 29, 100 + 29)) << "its new corner";
    EXPECT_FALSE(covers(areas, 400, 700)) << "the still button";
    EXPECT_FALSE(covers(areas, 240, 50)) << "the unchanged text";

    // Turned by 45 degrees, its corners reach further out than its square.
    ASSERT_TRUE(changed_areas(frame(100), frame(100, 45), catalog, areas));
    EXPECT_TRUE(covers(areas, 100 + 41, 100));
    EXPECT_FALSE(covers(areas, 100 + 46, 100));
}

TEST(ChangedAreas, ATextWhoseWordsChangeIsRedrawnAcrossItsRow) {
    const Catalog catalog;
    std::vector<FieldRect> areas;
    // The same draw, the same place in the list's text: only the characters differ.
    ASSERT_TRUE(changed_areas(frame(100, 0, "12"), frame(100, 0, "13"), catalog, areas));
    ASSERT_FALSE(areas.empty());
    EXPECT_TRUE(covers(areas, 5, 60) && covers(areas, 475, 60));
    EXPECT_FALSE(covers(areas, 100, 100 + 40));
}

TEST(ChangedAreas, WhatCannotBeToldApartDrawByDrawIsDrawnWhole) {
    const Catalog catalog;
    std::vector<FieldRect> areas;
    ASSERT_TRUE(changed_areas(frame(100), frame(100), catalog, areas));
    EXPECT_TRUE(areas.empty());

    DrawList more = frame(100);
    more.rect(0, 0, 10, 10, white, 1);
    EXPECT_FALSE(changed_areas(frame(100), more, catalog, areas)) << "a draw more";

    DrawList still, moved_still;
    still.surface(1, 0, 0);
    moved_still.surface(1, 0, 5);
    EXPECT_FALSE(changed_areas(still, moved_still, catalog, areas)) << "a surface's draw";

    DrawList many, many_moved;
    for (int i = 0; i < 30; ++i) {
        many.sprite(bubble, 0, 20 + 15 * i, 400, 0.2, 0.2, 0, white, 1);
        many_moved.sprite(bubble, 0, 21 + 15 * i, 400, 0.2, 0.2, 0, white, 1);
    }
    EXPECT_FALSE(changed_areas(many, many_moved, catalog, areas)) << "many small changes";

    DrawList dim = frame(100), dimmer = frame(100);
    dim.rect(0, 0, 480, 800, black, 0.5);
    dimmer.rect(0, 0, 480, 800, black, 0.6);
    EXPECT_FALSE(changed_areas(dim, dimmer, catalog, areas)) << "most of the field";
}

}  // namespace
}  // namespace plk
