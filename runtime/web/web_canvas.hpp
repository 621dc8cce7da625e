#pragma once
// The game's drawing on the page's canvas through the 2D context. The canvas's backing store is
// its CSS size times the pixel ratio (at most max_pixel_ratio: a phone's 3 costs more than twice
// the pixels of 2 for little to see); the field is drawn straight into it, clipped and
// letterboxed. A frame's draws are kept as a draw list and put on the page once per animation
// frame, by present(), only when they would change what it shows; the bands around the field
// carry the scene's backdrop on, and are painted only when it or the page changes. Sprite frames are rasterised
// from their recipes the first time they are drawn and kept as images on the JavaScript side; a
// change of density drops them so that art stays crisp. The ready-made face's text is the
// browser's to draw, so that names in any script show.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/canvas.hpp"
#include "runtime/platform/dirty_region.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/platform/letterbox.hpp"

namespace plk {

class WebCanvas : public Canvas {
public:
    // Draws the images of `art`, which must outlive the canvas.
    explicit WebCanvas(const ArtSource& art);
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Matches the backing store to the canvas's CSS size and the pixel ratio, and keeps the
    // field inside the safe area (notch, home indicator); true when the letterbox changed.
    // Called once per animation frame.
    bool fit_to_page();
    // Registers the game's face (its file in the page's file system) for the page's text.
    void load_face(const std::string& path);
    // Makes the next band of rows of a sprite frame's image ahead of need, so that the frame
    // that first draws it finds it made; true once it is made.
    bool make_ahead(Sprite, int frame = 0);
    // Backing-store pixels per CSS pixel, at most.
    static constexpr double max_pixel_ratio = 2;
    // Puts the last frame drawn on the page, unless the page shows it already; true when it
    // drew. Once per animation frame, after the game's frames; the frame began at tick_start.
    bool present(double tick_start);
    // The page is wider than tall.
    bool landscape() const { return page_w_ > page_h_; }
    // The last picture put on the page had every image it draws (a big one is made over
    // several animation frames the first time).
    bool whole() const { return whole_; }
    const Letterbox& letterbox() const { return box_; }
    double css_to_pixels() const { return css_to_pixels_; }
    // A point in the canvas's CSS pixels (the canvas lies at the page's top-left) to the field.
    FieldPoint css_to_field(double css_x, double css_y) const {
        return to_field(box_, css_x * css_to_pixels_, css_y * css_to_pixels_);
    }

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

private:
    struct Surface {
        double width = 0, height = 0;  // field units
    };

    class Painter;
    void drop_art();
    bool big(Sprite) const;
    // Makes the frame's big images in the animation frame's spare time; true when they were
    // all made before it.
    bool make_big_images(double tick_start);
    void lose_picture();
    void find_backdrop();
    void paint_bands();
    int frame_image(Sprite, int frame);
    void forget_lost_surfaces();

    const ArtSource& art_;
    Letterbox box_;
    Insets insets_;                  // the safe area's, backing-store pixels
    int page_w_ = 0, page_h_ = 0;    // backing-store pixels of the page's canvas
    double css_to_pixels_ = 1;
    int field_w_ = 0, field_h_ = 0;  // pixels of the field image
    bool drawing_ = false;
    DrawList frame_;     // the last frame the game drew
    const DrawList over_;  // nothing is drawn over the field here: the dialog is the page's own
    ShownPicture shown_;
    std::uint64_t surface_changes_ = 0;
    bool have_frame_ = false;
    bool whole_ = false;
    // The page holds the picture of drawn_ whole, made with that many surface changes.
    DrawList drawn_;
    bool page_holds_ = false;
    std::uint64_t drawn_surfaces_ = 0;
    std::vector<FieldRect> areas_;
    std::vector<double> rects_;  // page pixels: x, y, width, height each
    bool starved_ = false;  // the last animation frame had no time to make a band
    // The images covering the whole field that the last frame drew, in order, which the bands
    // carry on (a frame with none, the pause's, keeps the bands there were).
    std::vector<Sprite> backdrop_, layers_;
    bool bands_shown_ = false;  // the page's bands show the backdrop's
    std::vector<std::vector<int>> frames_;  // image ids by sprite, then frame; -1 failed
    // The image being made ahead of need, and of which frame.
    std::unique_ptr<FrameMaker> ahead_;
    Sprite ahead_sprite_ = no_sprite;
    int ahead_frame_ = 0;
    std::unordered_map<SurfaceId, Surface> surfaces_;
    SurfaceId next_surface_ = 1;
};

}  // namespace plk
