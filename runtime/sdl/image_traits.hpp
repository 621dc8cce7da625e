#pragma once
// What the drawing code can learn once from an image's pixels to draw it more cheaply with the
// same picture: whether anything shows through it, and whether turning it changes it.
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

}  // namespace plk
