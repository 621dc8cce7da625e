#pragma once
// What the drawing code can learn once from an image's pixels to draw it more cheaply with the
// same picture: whether anything shows through it, whether turning it changes it, and which
// part of it shows at all.
#include "runtime/art_source.hpp"

namespace plk {

// Every pixel fully opaque: the image may be copied instead of blended.
bool fully_opaque(const art::Image&);

// Every pixel the same colour and opacity: the image may be drawn as a filled rectangle.
bool all_one_colour(const art::Image&);

// Turning the image by any angle about (cx, cy) (pixels from its top-left corner) leaves it
// as it was, to within a level or two: a round dot of one colour, say. Such an image may be
// drawn unturned.
bool looks_unturned(const art::Image&, double cx, double cy);

// The part of the image that shows: the smallest rectangle (pixels) outside which it is fully
// transparent, grown by a pixel on each side (which filtering reaches) and kept inside the
// image. Zero-sized when nothing shows.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};
PixelBox shown_box(const art::Image&);

}  // namespace plk
