#pragma once
// The bands around the field on a screen of another shape than the field's: the scene's own
// backdrop carried out past its edge, smooth and still. Each band is the backdrop's edge
// colours, blurred along the edge, easing towards their mean and darkening away from the
// field: nothing of the game's buttons or moving things shows in it. The image is small; a
// backend stretches it smoothly over the band.
#include <span>

#include "runtime/art_source.hpp"

namespace plk::art {

// `backdrop`: the scene's background at any (small) density. The band's image: for top and
// bottom, the backdrop's width across and band_depth rows; for left and right, band_depth
// columns and the backdrop's height. Its side next to the field is the one that touches it
// (the top band's bottom row, the left band's right column). Empty for an empty backdrop.
inline constexpr int band_depth = 32;
Image backdrop_band(const Image& backdrop, BandSide side);

// The backdrop as the field shows it: `layers` (each covering the field) drawn over one another
// at `density`; empty when there are none.
Image backdrop_layers(std::span<const Sprite> layers, double density);

}  // namespace plk::art
