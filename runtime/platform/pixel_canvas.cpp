/*
 * Records a frame's draws between begin_frame and end_frame, and rasterises them only when pixels
 * are wanted. The field, the screen picture, the PNG and the surface copy all replay the kept list
 * through one drawer, so a single frame can be drawn at several densities. While a frame is open,
 * or before one has finished, there is no picture to give. The drawer holds a reference to the
 * surfaces here and looks them up during replay, not when the draw is recorded.
 */
#include "runtime/platform/pixel_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/platform/backdrop.hpp"
#include "runtime/platform/letterbox.hpp"
#include "runtime/platform/png_file.hpp"

namespace plk {
namespace {

// At least one pixel, however small the density: 480 units at 1.5 give 720.
int pixels_of(double units, double density) { return std::max(1, static_cast<int>(std::lround(units * density))); }

}  // namespace

PixelCanvas::PixelCanvas(const ArtSource& art, double density)
    : art_(art), density_(density), drawer_(art, surfaces_) {}

void PixelCanvas::begin_frame() {
    // The previous frame is gone from here on; have_frame_ stays true, so it is in_frame() that
    // keeps a half-recorded list from being drawn.
    frame_.clear();
    recording_ = true;
}

void PixelCanvas::end_frame() {
    if (!recording_) return;
    recording_ = false;
    have_frame_ = true;
}

void PixelCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale, double yscale,
                              double angle, Color tint, double alpha) {
    if (recording_) frame_.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
}

void PixelCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (recording_) frame_.rect(x1, y1, x2, y2, c, alpha);
}

void PixelCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y, HAlign halign,
                            VAlign valign, Color c, double alpha) {
    // The list keeps a size, not a font, so other fonts are left to the base class.
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    if (recording_) frame_.text(font.size, text, x, y, halign, valign, c, alpha);
}

void PixelCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    if (recording_) frame_.surface(id, x, y);
}

void PixelCanvas::draw_field(PixelTarget& target, double density) {
    target.clear();
    // The drawer holds a bare pointer to the target, which may be a caller's local, so end() must
    // follow the replay.
    drawer_.begin(target, density);
    frame_.replay(drawer_);
    drawer_.end();
}

PixelTarget PixelCanvas::field_target() {
    if (!have_frame_ || in_frame()) return {};
    PixelTarget target(pixels_of(view_width, density_), pixels_of(view_height, density_));
    draw_field(target, density_);
    return target;
}

art::Image PixelCanvas::field() { return field_target().image(); }

art::Image PixelCanvas::screen(int width, int height) {
    if (!have_frame_ || in_frame() || width <= 0 || height <= 0) return {};
    const Letterbox box = fit_field(width, height);
    PixelTarget out(width, height);
    std::vector<Sprite> layers;
    if (find_backdrop(frame_, art_.sprites(), layers))
        for (const BandSide side : {BandSide::top, BandSide::bottom, BandSide::left, BandSide::right}) {
            const BandRect r = band_rect(box, width, height, side);
            if (r.width <= 0) continue;
            const art::Image band = art_.backdrop_band(layers, side);
            if (!band.rgba.empty()) out.draw(band, {r.x, r.y, r.width, r.height}, white, 255);
        }
    // The field drawn into its own image first, then into its place, as the window does.
    PixelTarget field(pixels_of(view_width, box.density), pixels_of(view_height, box.density));
    // Drawn at the letterbox's density, not density_, so surfaces are stretched to fit. The copy
    // then replaces whatever the bands left underneath.
    draw_field(field, box.density);
    out.copy(field, box.x, box.y, box.width, box.height);
    return out.image();
}

SurfaceId PixelCanvas::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) return no_surface;
    // Ids are not reused, even after lose_surfaces, so a stale id finds nothing.
    const SurfaceId id = next_surface_++;
    // The size in units is kept because the pixels are rounded: 3 units at density 1.5 become 5
    // pixels.
    surfaces_[id] = {PixelTarget(pixels_of(width, density_), pixels_of(height, density_)), static_cast<double>(width),
                     static_cast<double>(height)};
    return id;
}

bool PixelCanvas::surface_exists(SurfaceId id) const { return surfaces_.count(id) != 0; }

void PixelCanvas::surface_free(SurfaceId id) { surfaces_.erase(id); }

void PixelCanvas::surface_copy_frame(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    // The replay may itself draw this surface, so the frame is finished in its own target before
    // the surface is overwritten.
    const PixelTarget frame = field_target();
    if (frame.width() == 0) return;
    // The surface spans the field's top-left `width x height` units.
    it->second.pixels.copy(frame, 0, 0, frame.width(), frame.height());
}

void PixelCanvas::lose_surfaces() { surfaces_.clear(); }

bool PixelCanvas::save_png(const std::string& path) {
    return write_png(path, field());
}

}  // namespace plk
