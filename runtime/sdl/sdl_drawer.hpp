#pragma once
// The desktop's drawing of one list of draws through an SDL_Renderer into its current target,
// with the shortcuts that give the same pixels for less: a copy where nothing shows through, a
// filled rectangle for an image of one colour, an unturned draw of a round one, a copy made
// once at the size drawn, and only the part of an image that shows.
#include <SDL.h>

#include <string_view>
#include <unordered_map>

#include "runtime/art_source.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/sdl/glyph_cache.hpp"
#include "runtime/sdl/texture_cache.hpp"

namespace plk {

// An off-screen image of the field, and its size in field units.
struct SurfaceTexture {
    Texture texture;
    double width = 0, height = 0;
};
using SurfaceTextures = std::unordered_map<SurfaceId, SurfaceTexture>;

class SdlDrawer : public Drawer {
public:
    // Everything given must outlive the drawer.
    SdlDrawer(SDL_Renderer*, const ArtSource&, TextureCache&, GlyphCache&, const SurfaceTextures&,
              bool slow_stretch);

    // Draws go into the current target of `width x height` pixels with field (0, 0) at (x, y),
    // cut to the field (`field_w x field_h` pixels) when it does not fill the target. The
    // first draw clears the target unless it covers it all with opaque pixels.
    void begin(double x, double y, int width, int height, int field_w, int field_h);
    // Draws go over what the current target holds, field (0, 0) at (x, y): nothing cleared.
    void begin_over(double x, double y);
    void end();

    void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale, double angle,
                     Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) override;
    void draw_text(double size, std::string_view text, double x, double y, HAlign, VAlign, Color,
                   double alpha) override;
    void draw_surface_opaque(SurfaceId, double x, double y) override;

private:
    // The target's clear, when the first draw does not cover it with opaque pixels.
    void clear_unless_covered(const SDL_FRect* opaque_cover);
    // Field units to output pixels.
    float px(double field) const { return static_cast<float>(field * density()); }
    double density() const { return textures_.density(); }

    SDL_Renderer* renderer_;
    const ArtSource& art_;
    TextureCache& textures_;
    GlyphCache& glyphs_;
    const SurfaceTextures& surfaces_;
    bool slow_stretch_;  // SDL's software renderer: stretching and turning cost per draw
    double offset_x_ = 0, offset_y_ = 0;  // where field (0, 0) lies in the target
    int target_w_ = 0, target_h_ = 0;
    bool clear_pending_ = false;
};

}  // namespace plk
