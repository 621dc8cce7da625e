#pragma once
// The drawing code of the desktop game over an SDL_Renderer: a window's accelerated renderer,
// or the software renderer on a surface for screenshots. Images are rasterised from their
// recipes at the output's density the first time they are drawn, and made anew when the
// density changes, so art stays crisp at any window size. A frame's draws are kept and drawn
// when it is shown, letterboxed into the window, or copied; a window that shows the picture
// already is left as it is.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/platform/image_canvas.hpp"
#include "runtime/platform/letterbox.hpp"
#include "runtime/sdl/image_traits.hpp"
#include "runtime/sdl/text_shaper.hpp"
#include "runtime/sdl/texture_atlas.hpp"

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
    // (drawn in field units over the field, e.g. the name dialog), then presents. When that is
    // the very picture the window shows already, nothing is drawn or presented: false.
    bool present(const std::function<void(SdlCanvas&)>& overlay = {});
    // The window may no longer show what was last presented (exposed, shown again, resized).
    void picture_lost() { on_screen_ = false; }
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
    struct Glyph {
        TexturePart pixels;
        int width = 0, height = 0;
        double advance = 0, xoffset = 0, yoffset = 0;  // pixels
    };
    struct Surface {
        SDL_Texture* texture = nullptr;
        double width = 0, height = 0;  // field units
    };
    // A copy of an image at one drawn size in pixels.
    struct Sized {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
    };
    // One rasterised frame of a sprite, and what its pixels allow the draw to skip.
    struct Art {
        // Its own pixels; let go once a backdrop's copy at its shown size exists, and made
        // again from its recipe only if it is drawn at another size.
        TexturePart pixels;
        bool made = false;          // rasterised, and the traits below known
        Sprite sprite = no_sprite;
        int frame = 0;
        int width = 0, height = 0;  // pixels
        bool opaque = false;        // nothing shows through: copied, not blended
        bool round = false;         // turning it about its origin changes nothing: never turned
        bool uniform = false;       // one colour all over: drawn as a filled rectangle
        PixelBox shows;             // the part that is not fully transparent
        Color colour{};
        std::uint8_t colour_alpha = 0;
        // Copies stretched once to the sizes the image is drawn at: on a renderer that
        // stretches slowly, small images at any size; everywhere, a backdrop at the size it
        // is shown.
        std::vector<Sized> sized;
    };

    // One draw of the frame, kept so that the frame can be drawn again: into the window when it
    // is shown again, into a still, or for its pixels.
    struct Call {
        enum class Op : std::uint8_t { sprite, rect, text, surface } op = Op::sprite;
        Sprite sprite = no_sprite;
        int frame = 0;
        // A sprite's point and scales, a rectangle's corners, a text's point and face size.
        double x = 0, y = 0, a = 0, b = 0;
        double angle = 0;
        Color colour{};
        double alpha = 1;
        HAlign halign = HAlign::left;
        VAlign valign = VAlign::top;
        std::size_t text_at = 0, text_size = 0;  // in the text kept beside the calls
        SurfaceId surface = no_surface;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void update_density();
    void drop_art();
    void drop_frames(std::vector<Art>&);
    // Draws are kept, not drawn, while a list is given: the frame's, or the overlay's.
    void record_into(std::vector<Call>* calls, std::string* text);
    bool recording() const { return record_calls_ && !replaying_; }
    bool in_frame() const { return record_calls_ == &calls_; }
    // Starts drawing into the current target of `width x height` pixels, field (0, 0) at
    // (x, y), cut to the field when it does not fill the target.
    void start_drawing(double x, double y, int width, int height);
    void finish_drawing();
    // Kept draws drawn into the current target.
    void replay(const std::vector<Call>& calls, const std::string& text);
    // A new target texture of the field's size holding the kept frame; null on failure.
    SDL_Texture* field_image();
    Art* frame_art(Sprite, int frame);
    // The image's own pixels, rasterised again if they were let go; null on failure.
    const TexturePart* own_pixels(Art&);
    SDL_Texture* sized_copy(Art&, int width, int height);
    // A new target texture holding `from` stretched to `width x height`; null on failure.
    SDL_Texture* stretched(const TexturePart& from, int width, int height, Uint32 format);
    // The field's clear, when the frame's first draw does not cover it with opaque pixels.
    void clear_unless_covered(const SDL_FRect* opaque_cover);
    void drop_targets();
    bool ensure_field_target();
    void fill_bars(int output_width, int output_height);
    const Glyph& glyph(double pixel_size, int face, std::uint32_t glyph);
    // RGBA pixels on the renderer: in the atlas when it takes them, else a texture of their own.
    TexturePart upload(int width, int height, const std::uint8_t* rgba);
    void release(TexturePart&);
    // Field units to output pixels of the target being drawn.
    float px(double field) const { return static_cast<float>(field * box_.density); }

    const ArtSource& art_;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    TextureAtlas atlas_;  // for small images
    Letterbox box_;
    int output_w_ = 0, output_h_ = 0;  // pixels
    int field_w_ = 0, field_h_ = 0;  // pixels
    int target_w_ = 0, target_h_ = 0;  // pixels of what is being drawn into
    // A frame's draws are kept, and drawn when it is shown (straight into the window), when it
    // is copied (the pause's still) or when its pixels are read, from anywhere outside the draw
    // phase; the overlay's draws are kept while it is shown.
    std::vector<Call> calls_;
    std::string call_text_;
    std::vector<Call> overlay_calls_;
    std::string overlay_text_;
    std::vector<Call>* record_calls_ = nullptr;
    std::string* record_text_ = nullptr;
    bool replaying_ = false;
    // What the window shows: the draws last presented, while nothing has lost them.
    std::vector<Call> shown_calls_, shown_overlay_calls_;
    std::string shown_text_, shown_overlay_text_;
    bool on_screen_ = false;
    int kept_ = 0;  // presents left out since the last one
    // Counts changes to the surfaces' pixels, which their draws do not show.
    std::uint64_t surface_changes_ = 0, shown_surface_changes_ = 0;
    // The field's own image, drawn into when bars show it blurred (and their steps).
    SDL_Texture* field_ = nullptr;
    SDL_Texture* bar_mid_ = nullptr;
    SDL_Texture* bar_blur_ = nullptr;
    bool clear_pending_ = false;  // begun, and nothing drawn yet
    bool have_frame_ = false;
    bool slow_stretch_ = false;  // SDL's software renderer: stretching and turning cost per draw
    Uint32 copy_format_ = 0;     // of the ready-stretched copies
    double offset_x_ = 0, offset_y_ = 0;  // where field (0, 0) lies in the current target
    std::vector<std::vector<Art>> frames_;  // by sprite, then frame
    // The frame counter at which each sprite was last drawn: images no screen has shown for a
    // while (the splash, the title's art during a run, the game-over explosion) are let go and
    // drawn again if they come back.
    std::vector<std::uint64_t> last_drawn_;
    std::uint64_t frame_count_ = 0;
    TextShaper shaper_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<SurfaceId, Surface> surfaces_;
    SurfaceId next_surface_ = 1;
};

}  // namespace plk
