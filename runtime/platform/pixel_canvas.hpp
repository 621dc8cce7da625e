#pragma once
// A canvas that draws into memory with no graphics library at all: screenshots where there is
// no desktop renderer (the browser build's simulator, the tool that makes the web app's
// pictures). Like the desktop canvas it keeps a frame's draws and draws them when its pixels
// are wanted, through the same list of draws, at the same places.
#include <string>

#include "runtime/art_source.hpp"
#include "runtime/platform/draw_list.hpp"
#include "runtime/platform/image_canvas.hpp"
#include "runtime/platform/pixel_drawer.hpp"

namespace plk {

class PixelCanvas : public ImageCanvas {
public:
    // The field at `density` pixels per field unit, drawing the images of `art` (which must
    // outlive the canvas).
    PixelCanvas(const ArtSource& art, double density);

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

    double density() const { return density_; }
    // The last finished frame at the canvas's density; empty before the first.
    art::Image field();
    // The last finished frame on a screen of `width x height` pixels, as the desktop window
    // shows it: the field as large as fits, centred, and the backdrop carried on smoothly in
    // the bands beside it. Empty before the first frame.
    art::Image screen(int width, int height);

private:
    bool in_frame() const { return recording_; }
    // The last finished frame at the canvas's density; empty before the first.
    PixelTarget field_target();
    // The kept frame drawn into `target` at `density`.
    void draw_field(PixelTarget& target, double density);

    const ArtSource& art_;
    const double density_;
    PixelSurfaces surfaces_;
    SurfaceId next_surface_ = 1;
    PixelDrawer drawer_;
    DrawList frame_;
    bool recording_ = false;
    bool have_frame_ = false;
};

}  // namespace plk
