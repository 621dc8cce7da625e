/*
 * Serves the game's drawn art through two interfaces with one stateless object: art requests and
 * sprite-table lookups both go straight to free functions. Callers reach it through the accessor
 * at the end.
 */
#include "assets/art/art.hpp"
#include "assets/art/backdrop_bands.hpp"

namespace plk {
namespace {

class GameArt final : public ArtSource, public SpriteCatalog {
public:
    const SpriteCatalog& sprites() const override { return *this; }
    int count() const override { return sprite_count; }
    const SpriteInfo& info(Sprite s) const override { return sprite_info(s); }
    std::span<const FrameSpan> spans(Sprite s) const override { return frame_spans(s); }
    art::Image render_frame(Sprite s, int frame, double density) const override {
        // Without the art:: prefix the name would find this member and call itself endlessly.
        // Frame numbers wrap, so -1 of a 4-frame sprite draws frame 3.
        return art::render_frame(s, frame, density);
    }
    std::unique_ptr<FrameMaker> frame_maker(Sprite s, int frame, double density) const override {
        // Call step() until it returns true, then take() once, as that moves the image out.
        return art::frame_maker(s, frame, density);
    }
    art::Glyph render_glyph(char32_t codepoint, double pixel_height) const override {
        return art::render_glyph(codepoint, pixel_height);
    }
    double line_height(double pixel_height) const override { return art::line_height(pixel_height); }
    FaceFile ready_face() const override { return {art::font_path(), 0}; }
    double em_pixels(double pixel_height) const override { return art::em_pixels(pixel_height); }
    double ascent_pixels(double pixel_height) const override { return art::ascent_pixels(pixel_height); }
    // From the backdrop at a tenth of a pixel per field unit: the band is a blur of its edge.
    art::Image backdrop_band(std::span<const Sprite> layers, BandSide side) const override {
        return art::backdrop_band(art::backdrop_layers(layers, 0.1), side);
    }
};

}  // namespace

const ArtSource& game_art() {
    // Built on the first call and kept until exit, so references from sprites() stay valid too.
    static const GameArt art;
    return art;
}

}  // namespace plk
