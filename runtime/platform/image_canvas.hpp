#pragma once
// A canvas that renders into an image in memory (the desktop backend's software renderer, or
// the canvas in memory where there is none), used for screenshots with no window.
#include <memory>
#include <string>

#include "runtime/canvas.hpp"

namespace plk {

class ImageCanvas : public Canvas {
public:
    // Writes the last finished frame as a PNG of the field's size; false on failure.
    virtual bool save_png(const std::string& path) = 0;
};

}  // namespace plk
