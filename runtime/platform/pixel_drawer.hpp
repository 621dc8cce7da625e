#pragma once
// A list of draws replayed into an image in memory: the sprite frames and the ready-made face's
// glyphs rasterised by the art at the density drawn and kept, placed as the desktop drawing
// places them (the sprite's origin, mirrored about it by a negative scale, turned about it).
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "runtime/art_source.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/platform/pixel_target.hpp"

namespace plk {

// An off-screen image of the field, and its size in field units.
struct PixelSurface {
    PixelTarget pixels;
    double width = 0, height = 0;
};
using PixelSurfaces = std::unordered_map<SurfaceId, PixelSurface>;

class PixelDrawer : public Drawer {
public:
    // Both must outlive the drawer.
    PixelDrawer(const ArtSource&, const PixelSurfaces&);

    // Draws go into `target` at `density` pixels per field unit, field (0, 0) at its (0, 0).
    void begin(PixelTarget& target, double density);
    void end() { target_ = nullptr; }

    void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale, double angle,
                     Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) override;
    // Glyph by glyph at the face's own advances: no shaping, kerning or reordering.
    void draw_text(double size, std::string_view text, double x, double y, HAlign, VAlign, Color,
                   double alpha) override;
    void draw_surface_opaque(SurfaceId, double x, double y) override;

private:
    struct Frame {
        art::Image image;
        bool round = false;  // turning it about its origin changes nothing
    };
    const Frame& frame_image(Sprite, int frame);
    const art::Glyph& glyph(char32_t, double pixel_size);

    const ArtSource& art_;
    const PixelSurfaces& surfaces_;
    PixelTarget* target_ = nullptr;
    double density_ = 1;
    // Kept by sprite, frame and the density they were made at.
    std::map<std::tuple<Sprite, int, double>, Frame> frames_;
    std::map<std::pair<char32_t, double>, art::Glyph> glyphs_;
};

}  // namespace plk
