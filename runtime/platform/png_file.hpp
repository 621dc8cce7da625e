#pragma once
// An image written as a PNG file, for every canvas that takes screenshots.
#include <string>

#include "runtime/art_source.hpp"

namespace plk {

// False on failure (the file cannot be written, or the image is empty).
bool write_png(const std::string& path, const art::Image&);

}  // namespace plk
