#pragma once
// The desktop game's canvas over an SDL_Renderer: a window's accelerated renderer, or the
// software renderer on a surface for screenshots. A frame's draws are kept in a draw list and
// drawn when it is shown, letterboxed into the window, or copied; a window that shows the
// picture already is left as it is. The images live in a texture cache, made at the output's
// density so that art stays crisp at any window size; the drawer draws a list with them.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/platform/image_canvas.hpp"
#include "runtime/platform/letterbox.hpp"
#include "runtime/sdl/glyph_cache.hpp"
#include "runtime/sdl/sdl_drawer.hpp"
#include "runtime/sdl/texture_cache.hpp"

namespace plk {

class SdlCanvas : public ImageCanvas {
public:
    // Draws the images of `art` (which must outlive the canvas) through `renderer`; with
    // `owned_surface` the canvas owns both and renders into that surface (no window).
    SdlCanvas(const ArtSource& art, SDL_Renderer* renderer, SDL_Surface* owned_surface = nullptr);
    const SpriteInfo& sprite_info(Sprite s) const { return art_.sprites().info(s); }
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    void begin_frame() override;
    void end_frame() override;
    void draw_sprite(Sprite, int frame, double x, double y, double xscale, double yscale,
                     double angle, Color tint, double alpha) override;
    void fill_rect(double x1, double y1, double x2, double y2, Color, double alpha) override;
    void draw_text(const BitmapFont&, std::string_view text, double x, double y, HAlign, VAlign,
                   Color, double alpha) override;
    SurfaceId surface_create(int width, int height) override;
    bool surface_exists(SurfaceId) const override;
    void surface_free(SurfaceId) override;
    void surface_copy_frame(SurfaceId) override;
    void draw_surface_opaque(SurfaceId, double x, double y) override;
    void lose_surfaces() override;
    bool save_png(const std::string& path) override;

    // Window use: shows the last finished field letterboxed in the window, then `overlay`
    // (drawn in field units over the field, e.g. the name dialog), then presents. When that is
    // the very picture the window shows already, nothing is drawn or presented: false.
    bool present(const std::function<void(SdlCanvas&)>& overlay = {});
    // The window may no longer show what was last presented (exposed, shown again, resized).
    void picture_lost() { shown_.lost(); }
    // The renderer's targets (and with `device` every texture) were lost.
    void renderer_reset(bool device);

    // Width in field units of a text in the ready-made face at `size` field units.
    double ready_text_width(double size, std::string_view text);
    // Where a caret before byte `at` of that text stands, in field units from its left end.
    double ready_caret_x(double size, std::string_view text, std::size_t at);

    const Letterbox& letterbox() const { return box_; }
    double density() const { return box_.density; }
    // Pixels of the last finished field, for a PNG or a test; RGBA, top row first.
    bool read_field(std::vector<std::uint8_t>& rgba, int& width, int& height);

private:
    // The renderer and surface the canvas owns, if any; let go after every texture.
    struct Owned {
        SDL_Renderer* renderer = nullptr;
        SDL_Surface* surface = nullptr;
        ~Owned();
    };

    void update_density();
    void drop_art();
    void drop_targets();
    bool ensure_field_target();
    // The kept frame drawn into the current target, of the field's size.
    void draw_field();
    // A new target of the field's size holding the kept frame; null on failure.
    Texture field_image();
    void fill_bars(int output_width, int output_height);
    bool in_frame() const { return recording_ == &frame_; }

    const ArtSource& art_;
    SDL_Renderer* renderer_;
    Owned owned_;
    bool slow_stretch_ = false;  // SDL's software renderer: stretching and turning cost per draw
    TextureCache textures_;
    GlyphCache glyphs_;
    SurfaceTextures surfaces_;
    SurfaceId next_surface_ = 1;
    // Counts changes to the surfaces' pixels, which their draws do not show.
    std::uint64_t surface_changes_ = 0;
    SdlDrawer drawer_;
    Letterbox box_;
    int output_w_ = 0, output_h_ = 0;  // pixels
    int field_w_ = 0, field_h_ = 0;    // pixels
    // A frame's draws are kept, and drawn when it is shown (straight into the window), when it
    // is copied (the pause's still) or when its pixels are read, from anywhere outside the draw
    // phase; the overlay's draws are kept while it is shown. Draws outside both show nowhere.
    DrawList frame_, overlay_;
    DrawList* recording_ = nullptr;
    bool have_frame_ = false;
    ShownPicture shown_;
    // The field's own image, drawn into when there are bands around it.
    Texture field_;
    // The bands' images (top, bottom, left, right), of the backdrop they were made from.
    Texture bands_[4];
    std::vector<Sprite> band_backdrop_, band_layers_;
};

}  // namespace plk
