/*
 * Compares two recorded frames call by call and gathers a padded, clipped rectangle for each pair
 * that differs, covering both its old and new place. Calls pair up by index, so a reordering shows
 * up as changes even when the counts match. On false, `out` may hold a partial list, so the result
 * has to be checked before the areas are used.
 */
#include "runtime/platform/dirty_region.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/color.hpp"

namespace plk {
namespace {

// Filtering and antialiasing reach a little past an image's rectangle.
constexpr double margin = 2;
// Past these, one whole redraw costs less than many clipped ones.
constexpr std::size_t most_areas = 24;
constexpr double most_share = 0.6;

// Texts compare by their characters, not by text_at: when an earlier text grows from "99" to
// "100", later offsets shift by one though those texts look the same.
bool same(const DrawList& a, const DrawList::Call& x, const DrawList& b, const DrawList::Call& y) {
    if (x.op != y.op || x.sprite != y.sprite || x.frame != y.frame || x.x != y.x || x.y != y.y || x.a != y.a ||
        x.b != y.b || x.angle != y.angle || x.colour != y.colour || x.alpha != y.alpha || x.halign != y.halign ||
        x.valign != y.valign || x.surface != y.surface)
        return false;
    return x.op != DrawList::Call::Op::text || a.text_of(x) == b.text_of(y);
}

// What a draw can cover; a text's width is the browser's to know, so a text covers its rows.
FieldRect covers(const DrawList::Call& c, const SpriteCatalog& sprites) {
    switch (c.op) {
        case DrawList::Call::Op::sprite: {
            const SpriteInfo& info = sprites.info(c.sprite);
            const double rad = c.angle * std::numbers::pi / 180, cs = std::cos(rad), sn = std::sin(rad);
            FieldRect r{c.x, c.y, c.x, c.y};
            for (const double u : {-info.xorigin, info.width - info.xorigin})
                for (const double v : {-info.yorigin, info.height - info.yorigin}) {
                    const double su = u * c.a, sv = v * c.b;
                    // Corners are scaled about the origin, then turned counterclockwise with y
                    // growing downwards: at 90 degrees, u = 10 and v = 0 land 10 above the point.
                    const double px = c.x + cs * su + sn * sv, py = c.y - sn * su + cs * sv;
                    r = {std::min(r.x1, px), std::min(r.y1, py), std::max(r.x2, px), std::max(r.y2, py)};
                }
            return r;
        }
        case DrawList::Call::Op::rect:
            // Corners may come in either order, so they are sorted here.
            return {std::min(c.x, c.a), std::min(c.y, c.b), std::max(c.x, c.a), std::max(c.y, c.b)};
        case DrawList::Call::Op::text:
            // Two face sizes either way leave room for each vertical alignment: size 20 at y 100
            // covers rows 60 to 140.
            return {0, c.y - 2 * c.a, view_width, c.y + 2 * c.a};
        case DrawList::Call::Op::surface: break;
    }
    return {0, 0, view_width, view_height};
}

}  // namespace

bool changed_areas(const DrawList& shown, const DrawList& next, const SpriteCatalog& sprites,
                   std::vector<FieldRect>& out) {
    out.clear();
    const auto& a = shown.calls();
    const auto& b = next.calls();
    if (a.size() != b.size()) return false;
    double area = 0;
    const auto add = [&](FieldRect r) {
        r = {std::max(0.0, r.x1 - margin), std::max(0.0, r.y1 - margin), std::min(view_width, r.x2 + margin),
             std::min(view_height, r.y2 + margin)};
        // Clipping turns a rectangle wholly outside the field inside out: x2 = -5 becomes -3 while
        // x1 becomes 0, so it is dropped.
        if (r.x2 <= r.x1 || r.y2 <= r.y1) return;
        out.push_back(r);
        area += (r.x2 - r.x1) * (r.y2 - r.y1);
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (same(shown, a[i], next, b[i])) continue;
        if (a[i].op == DrawList::Call::Op::surface || b[i].op == DrawList::Call::Op::surface) return false;
        // Where it was and where it is: mostly the same place, so one rectangle round both.
        const FieldRect was = covers(a[i], sprites), is = covers(b[i], sprites);
        add({std::min(was.x1, is.x1), std::min(was.y1, is.y1), std::max(was.x2, is.x2), std::max(was.y2, is.y2)});
        // Overlapping rectangles count in full each time, so `area` can exceed what is really
        // covered. The 25th rectangle ends the search.
        if (out.size() > most_areas || area > most_share * view_width * view_height) return false;
    }
    return true;
}

}  // namespace plk
