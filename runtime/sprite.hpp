#pragma once
// What the engine knows of an image without rasterising it: its size in field units, frame
// count, origin and collision shape. The art recipes (assets/art) supply the table and draw
// the pixels; the engine only needs this much to place, animate and hit-test entities.
#include <span>

#include "runtime/content.hpp"

namespace plk {

enum class Shape : std::uint8_t { rectangle, ellipse };

struct SpriteInfo {
    Sprite id = Sprite::none;
    double width = 0, height = 0;  // field units at scale 1
    int frames = 1;
    double xorigin = 0, yorigin = 0;
    Shape shape = Shape::rectangle;
    // Collision box in image units (relative to the image's top-left), taken by the shape.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Pixels of the drawn image per pixel of the display: soft or uniform images look the same
    // with far fewer of them, and so take far less memory.
    double detail = 1;
};

// The drawn part of one frame of a font strip, in image units from the frame's left edge;
// a proportional font advances by right - left. An empty frame has left == right.
struct FrameSpan {
    double left = 0, right = 0;
};

const SpriteInfo& sprite_info(Sprite);
// Per-frame drawn spans of a font strip; empty for images that are not font strips.
std::span<const FrameSpan> frame_spans(Sprite);

}  // namespace plk
