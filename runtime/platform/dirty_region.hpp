#pragma once
// Where a frame differs from the one on screen: the field-unit rectangles that the draws that
// changed cover, before and after, so that a backend redraws only those (clipped to them, all
// of the frame's draws, in order). A frame whose draws do not pair up one for one with the
// shown frame's (a draw more or less) is redrawn whole.
#include <vector>

#include "runtime/platform/draw_list.hpp"
#include "runtime/sprite.hpp"

namespace plk {

struct FieldRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The areas to draw again into `out`; false when the whole field is to be drawn: the draws do
// not pair up, a surface's draw changed, or the areas are many or cover much of the field.
bool changed_areas(const DrawList& shown, const DrawList& next, const SpriteCatalog&, std::vector<FieldRect>& out);

}  // namespace plk
