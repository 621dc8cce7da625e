#pragma once
// What the engine knows of an image without rasterising it: its size in field units, frame
// count, origin and collision shape. The game hands the table in (the art recipes in assets/art
// supply it and draw the pixels); the engine only needs this much to place, animate and
// hit-test entities.
#include <span>

#include "runtime/content.hpp"

namespace plk {

enum class Shape : std::uint8_t { rectangle, ellipse };

struct SpriteInfo {
    Sprite id = no_sprite;
    double width = 0, height = 0;  // field units at scale 1
    int frames = 1;
    double xorigin = 0, yorigin = 0;
    Shape shape = Shape::rectangle;
    // Collision box in image units (relative to the image's top-left), taken by the shape.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Pixels of the drawn image per pixel of the display: soft or uniform images look the same
    // with far fewer of them, and so take far less memory.
    double detail = 1;

    // A frame index taken round the sprite's frames, as a running animation's is.
    int wrapped(int frame) const {
        const int n = frames > 1 ? frames : 1;
        return ((frame % n) + n) % n;
    }
};

// The drawn part of one frame of a font strip, in image units from the frame's left edge;
// a proportional font advances by right - left. An empty frame has left == right.
struct FrameSpan {
    double left = 0, right = 0;
};

class SpriteCatalog {
public:
    virtual ~SpriteCatalog() = default;
    // Ids run from 0 (no image) to count() - 1.
    virtual int count() const = 0;
    virtual const SpriteInfo& info(Sprite) const = 0;
    // Per-frame drawn spans of a font strip; empty for images that are not font strips.
    virtual std::span<const FrameSpan> spans(Sprite) const = 0;
};

}  // namespace plk
