#pragma once
// What a drawing backend is handed to draw with: the images' facts and their pixels, made on
// demand at the display's density, and the glyphs of the ready-made face. The game supplies it
// (its art is drawn by code in assets/art); a backend never knows what an image shows.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "runtime/font.hpp"
#include "runtime/sprite.hpp"

namespace plk {

namespace art {

// Straight (not premultiplied) RGBA, 8 bits a channel, row-major, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// A glyph of the ready-made face. Metrics in pixels at the requested size.
struct Glyph {
    Image image;
    double advance = 0, xoffset = 0, yoffset = 0;  // yoffset from the line's top
};

// A hollow box the size of a capital, so that a character no face has shows as missing instead
// of vanishing or passing for another; `ascent` is the line's top to its baseline.
Glyph missing_glyph(double em, double ascent);
inline constexpr double missing_glyph_advance = 0.66;  // of the em
// A rasterised glyph's coverage (w × h, one byte a pixel) as white with that coverage for alpha,
// so that a tint colours it.
Image coverage_image(const std::vector<std::uint8_t>& coverage, int w, int h);

}  // namespace art

// A side of the field, for what is drawn beyond it.
enum class BandSide : std::uint8_t { top, bottom, left, right };

// One frame's image made a band of rows at a time, for a backend that spreads a big image over
// several of its own frames.
class FrameMaker {
public:
    virtual ~FrameMaker() = default;
    // Makes the next band; true once the image is whole.
    virtual bool step() = 0;
    // The whole image, once step() has returned true.
    virtual art::Image take() = 0;
};

class ArtSource {
public:
    virtual ~ArtSource() = default;
    virtual const SpriteCatalog& sprites() const = 0;
    // One frame of a sprite at `density` pixels per field unit: the image spans
    // ceil(width * density) x ceil(height * density) pixels of the sprite's size in field units.
    virtual art::Image render_frame(Sprite, int frame, double density) const = 0;
    // The same image made by steps; by default all in the first.
    virtual std::unique_ptr<FrameMaker> frame_maker(Sprite, int frame, double density) const;
    virtual art::Glyph render_glyph(char32_t codepoint, double pixel_height) const = 0;
    virtual double line_height(double pixel_height) const = 0;
    // The ready-made face's file, for a backend that shapes and draws texts itself.
    virtual FaceFile ready_face() const { return {}; }
    // The face's em size and ascent (line top to baseline) at a pixel height, for a backend
    // that lays the text out with fonts of its own (the browser's).
    virtual double em_pixels(double pixel_height) const = 0;
    virtual double ascent_pixels(double pixel_height) const = 0;
    // A small image for the band beyond the field's `side` on a screen of another shape, made
    // from the backdrop: `layers`, images that each cover the whole field, drawn in that order.
    // The backend stretches it smoothly over the band (its side next to the field is the one
    // that touches it). By default none: the band is black.
    virtual art::Image backdrop_band(std::span<const Sprite> layers, BandSide side) const;
};

}  // namespace plk
