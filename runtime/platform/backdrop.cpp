/*
 * Picks the full-field background sprites out of a recorded frame, and computes the output-pixel
 * rectangle of the band on one side of the letterboxed field.
 */
#include "runtime/platform/backdrop.hpp"

#include "runtime/color.hpp"

namespace plk {

bool find_backdrop(const DrawList& frame, const SpriteCatalog& sprites, std::vector<Sprite>& layers) {
    layers.clear();
    for (const DrawList::Call& c : frame.calls()) {
        if (c.op != DrawList::Call::Op::sprite) continue;
        const SpriteInfo& info = sprites.info(c.sprite);
        // Drawn at its own origin with scale 1 and no angle, an image has its top-left corner
        // exactly on (0, 0), so this size covers the field.
        if (info.width >= view_width && info.height >= view_height && c.x == info.xorigin && c.y == info.yorigin &&
            c.a == 1 && c.b == 1 && c.angle == 0 && c.alpha >= 1 && c.colour == white)
            layers.push_back(c.sprite);
    }
    return !layers.empty();
}

BandRect band_rect(const Letterbox& box, int output_width, int output_height, BandSide side) {
    const double right = box.x + box.width, bottom = box.y + box.height;
    BandRect r;
    switch (side) {
        case BandSide::top: r = {box.x, 0, box.width, box.y}; break;
        case BandSide::bottom: r = {box.x, bottom, box.width, output_height - bottom}; break;
        case BandSide::left: r = {0, 0, box.x, static_cast<double>(output_height)}; break;
        case BandSide::right: r = {right, 0, output_width - right, static_cast<double>(output_height)}; break;
    }
    // Slivers under half a pixel become the empty rectangle, and so do negative sizes: output 800
    // with right at 800.3 gives -0.3.
    if (r.width < 0.5 || r.height < 0.5) r = {};
    return r;
}

}  // namespace plk
