#pragma once
// The desktop drawing code over SDL's software renderer on a surface: screenshots with no
// window, through exactly the code that draws the game in its window.
#include <memory>

#include "runtime/art_source.hpp"
#include "runtime/platform/image_canvas.hpp"

namespace plk {

// A 480 x 800 field at `density` pixels per field unit, drawing the images of `art`.
std::unique_ptr<ImageCanvas> make_software_canvas(const ArtSource& art, double density = 1);

}  // namespace plk
