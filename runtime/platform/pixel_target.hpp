#pragma once
// An RGBA image in memory to draw into, and the three ways of drawing into it that the canvas
// needs: a rectangle of one colour, an image placed by an affine map (moved, scaled, mirrored,
// turned, filtered), and a copy with blending off. Pure arithmetic, with the desktop
// renderer's conventions: source-over blending of straight-alpha images, tint and opacity
// multiplied in, float rectangles cut to whole pixels as its software renderer cuts them.
#include <cstdint>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/color.hpp"

namespace plk {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

class PixelTarget {
public:
    PixelTarget() = default;
    PixelTarget(int width, int height);  // opaque black
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // Straight RGBA, top row first.
    const art::Image& image() const { return image_; }
    std::uint8_t* at(int x, int y) {
        return &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) + static_cast<std::size_t>(x)) * 4];
    }

    void clear(Color = {0, 0, 0});
    // Draws are cut to this rectangle (the whole image by default).
    void set_clip(PixelRect);
    void reset_clip() { clip_ = {0, 0, image_.width, image_.height}; }

    // Blends `colour` at `alpha` (0..255) over the pixels of a rectangle in float pixels.
    void fill(double x, double y, double w, double h, Color, std::uint8_t alpha);

    // Where an image goes: its rectangle in target pixels before the turn, and the turn, in
    // degrees clockwise on the y-down target, about `pivot` (pixels from the rectangle's
    // top-left); mirrored within the rectangle.
    struct Placement {
        double x = 0, y = 0, width = 0, height = 0;
        double turn = 0;
        double pivot_x = 0, pivot_y = 0;
        bool mirror_x = false, mirror_y = false;
    };
    // Blends the image over the target, tinted and at `alpha` (0..255). Stretched or turned
    // images are filtered bilinearly on premultiplied colour, so no dark fringe comes from
    // the transparent texels around a shape; an unturned image at its own size is laid texel
    // on pixel.
    void draw(const art::Image&, const Placement&, Color tint, std::uint8_t alpha);

    // `from` with blending off, its top-left at (x, y) float pixels, stretched to w x h.
    void copy(const PixelTarget& from, double x, double y, double w, double h);

private:
    void place(const art::Image&, const Placement&, Color tint, std::uint8_t alpha, bool blend);

    art::Image image_;
    PixelRect clip_;
};

}  // namespace plk
