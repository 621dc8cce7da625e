/*
 * Gives art sources their default behaviour and builds two kinds of glyph image. A default frame
 * maker calls back into render_frame() and has the whole image after one step, and the default
 * backdrop band is empty.
 */
#include "runtime/art_source.hpp"

#include <algorithm>
#include <cmath>

namespace plk {
namespace {

// Makes the whole image in its first step.
class WholeFrame final : public FrameMaker {
public:
    WholeFrame(const ArtSource& art, Sprite sprite, int frame, double density)
        : art_(art), sprite_(sprite), frame_(frame), density_(density) {}
    bool step() override {
        // Further calls keep the first image and still report it whole.
        if (!made_) image_ = art_.render_frame(sprite_, frame_, density_);
        made_ = true;
        return true;
    }
    // Moves the pixels out while `made_` stays set, so take the image once.
    art::Image take() override { return std::move(image_); }

private:
    // Held by reference: the art source must outlive the maker.
    const ArtSource& art_;
    Sprite sprite_;
    int frame_;
    double density_;
    bool made_ = false;
    art::Image image_;
};

}  // namespace

std::unique_ptr<FrameMaker> ArtSource::frame_maker(Sprite sprite, int frame, double density) const {
    return std::make_unique<WholeFrame>(*this, sprite, frame, density);
}

art::Image ArtSource::backdrop_band(std::span<const Sprite>, BandSide) const { return {}; }

namespace art {

Glyph missing_glyph(double em, double ascent) {
    Glyph g;
    // An em of 20 gives a box 10 wide and 14 high with a stroke of 1; the minimums keep a hole in
    // the middle at tiny sizes.
    const int w = std::max(3, static_cast<int>(std::lround(em * 0.5)));
    const int h = std::max(4, static_cast<int>(std::lround(em * 0.7)));
    const int t = std::max(1, static_cast<int>(std::lround(em * 0.06)));
    g.advance = em * missing_glyph_advance;
    g.xoffset = std::round(em * 0.08);
    // Puts the bottom of the box on the baseline.
    g.yoffset = std::round(ascent) - h;
    g.image.width = w, g.image.height = h;
    g.image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x >= t && x < w - t && y >= t && y < h - t) continue;
            std::uint8_t* p = &g.image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return g;
}

Image coverage_image(const std::vector<std::uint8_t>& coverage, int w, int h) {
    Image image;
    image.width = w, image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    // Surplus coverage is ignored; pixels without any stay opaque.
    const std::size_t n = std::min(coverage.size(), image.rgba.size() / 4);
    for (std::size_t i = 0; i < n; ++i) image.rgba[i * 4 + 3] = coverage[i];
    return image;
}

}  // namespace art

}  // namespace plk
