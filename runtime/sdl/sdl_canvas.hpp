#pragma once
// The drawing code of the desktop game over an SDL_Renderer: a window's accelerated renderer,
// or the software renderer on a surface for screenshots. Images are rasterised from their
// recipes at the output's density the first time they are drawn, and made anew when the
// density changes, so art stays crisp at any window size. The field is drawn into its own
// target (kept until the next frame begins, so that the last finished frame can be copied)
// and then letterboxed into the window.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/platform/image_canvas.hpp"
#include "runtime/platform/letterbox.hpp"

namespace plk {

class SdlCanvas : public ImageCanvas {
public:
    // Draws the images of `art` (which must outlive the canvas) through `renderer`; with
    // `owned_surface` the canvas owns both and renders into that surface (no window).
    SdlCanvas(const ArtSource& art, SDL_Renderer* renderer, SDL_Surface* owned_surface = nullptr);
    const SpriteInfo& sprite_info(Sprite s) const { return art_.sprites().info(s); }
    ~SdlCanvas() override;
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
    // (drawn in field units over the field, e.g. the name dialog), then presents.
    void present(const std::function<void(SdlCanvas&)>& overlay = {});
    // The renderer's targets (and with `device` every texture) were lost.
    void renderer_reset(bool device);

    // Width in field units of a text in the ready-made face at `size` field units.
    double ready_text_width(double size, std::string_view text);

    const Letterbox& letterbox() const { return box_; }
    double density() const { return box_.density; }
    // Pixels of the field target, for a PNG or a test; RGBA, top row first.
    bool read_field(std::vector<std::uint8_t>& rgba, int& width, int& height);

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        double advance = 0, xoffset = 0, yoffset = 0;  // pixels
    };
    struct Surface {
        SDL_Texture* texture = nullptr;
        double width = 0, height = 0;  // field units
    };

    void update_density();
    void drop_art();
    void drop_targets();
    bool ensure_field_target();
    void fill_bars(int output_width, int output_height);
    SDL_Texture* frame_texture(Sprite, int frame);
    const Glyph& glyph(double pixel_size, char32_t codepoint);
    SDL_Texture* upload(int width, int height, const std::uint8_t* rgba);
    // Field units to output pixels of the target being drawn.
    float px(double field) const { return static_cast<float>(field * box_.density); }

    const ArtSource& art_;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    Letterbox box_;
    int field_w_ = 0, field_h_ = 0;  // pixels
    // The field image: drawn each frame and kept until the next one begins, so the last frame
    // shown can be copied (the pause's still) from anywhere outside the draw phase.
    SDL_Texture* field_ = nullptr;
    // The steps of the blurred picture in the bars (made when first needed).
    SDL_Texture* bar_mid_ = nullptr;
    SDL_Texture* bar_blur_ = nullptr;
    bool drawing_ = false;
    bool have_frame_ = false;
    double offset_x_ = 0, offset_y_ = 0;  // where field (0, 0) lies in the current target
    std::vector<std::vector<SDL_Texture*>> frames_;  // by sprite, then frame
    // The frame counter at which each sprite was last drawn: images no screen has shown for a
    // while (the splash, the title's art during a run, the game-over explosion) are let go and
    // drawn again if they come back.
    std::vector<std::uint64_t> last_drawn_;
    std::uint64_t frame_count_ = 0;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<SurfaceId, Surface> surfaces_;
    SurfaceId next_surface_ = 1;
};

}  // namespace plk
