#pragma once
// What the bands around the field show, for every backend: the frame's backdrop (the images
// it draws over the whole field, unmoved and unscaled, in order), carried on past the field's
// edges by the art's own recipe (ArtSource::backdrop_band), and where each band lies.
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/platform/letterbox.hpp"

namespace plk {

// The frame's backdrop layers into `layers`; false (and `layers` empty) when it draws none,
// as the pause does over its still of the run: the bands there stay as they were.
bool find_backdrop(const DrawList& frame, const SpriteCatalog& sprites, std::vector<Sprite>& layers);

struct BandRect {
    double x = 0, y = 0, width = 0, height = 0;  // output pixels; empty when there is no band
};
// The band beyond a side of the field: the sides' bands span the output's height, the top's
// and bottom's the field's width.
BandRect band_rect(const Letterbox&, int output_width, int output_height, BandSide);

}  // namespace plk
