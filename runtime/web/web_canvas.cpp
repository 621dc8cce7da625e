#include "runtime/web/web_canvas.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/platform/backdrop.hpp"
#include "runtime/platform/dirty_region.hpp"
#include "runtime/sprite.hpp"

// The JavaScript half lives in web/plinkora.js (PLK.gfx).
EM_JS(void, plk_page_insets, (double* out), { PLK.page.insets(out); });
EM_JS(void, plk_gfx_resize, (int page_w, int page_h, int field_x, int field_y, int field_w, int field_h),
      { PLK.gfx.resize(page_w, page_h, field_x, field_y, field_w, field_h); });
EM_JS(int, plk_gfx_upload, (const std::uint8_t* rgba, int w, int h), { return PLK.gfx.upload(rgba, w, h); });
EM_JS(void, plk_gfx_drop_images, (), { PLK.gfx.dropImages(); });
EM_JS(int, plk_gfx_take_art_lost, (), { return PLK.gfx.takeArtLost() ? 1 : 0; });
EM_JS(int, plk_gfx_ready, (), { return PLK.gfx.ready() ? 1 : 0; });
EM_JS(void, plk_gfx_begin, (const double* rects, int count), { PLK.gfx.begin(rects, count); });
EM_JS(void, plk_gfx_end, (), { PLK.gfx.end(PLK.gfx.fx, PLK.gfx.fy, PLK.gfx.fw, PLK.gfx.fh); });
EM_JS(void, plk_gfx_bands, (int top, int bottom, int left, int right), { PLK.gfx.bands(top, bottom, left, right); });
EM_JS(void, plk_gfx_image, (int id, double x, double y, double ox, double oy, double sx, double sy,
                            double angle, int r, int g, int b, double alpha),
      { PLK.gfx.image(id, x, y, ox, oy, sx, sy, angle, r, g, b, alpha); });
EM_JS(void, plk_gfx_rect, (double x, double y, double w, double h, int r, int g, int b, double alpha),
      { PLK.gfx.rect(x, y, w, h, r, g, b, alpha); });
EM_JS(void, plk_gfx_text, (const char* text, int length, double x, double baseline, double em, int align, int r,
                           int g, int b, double alpha),
      { PLK.gfx.text(text, length, x, baseline, em, align, r, g, b, alpha); });
EM_JS(void, plk_gfx_load_face, (const char* path), { PLK.gfx.loadFace(path); });
EM_JS(void, plk_gfx_surface_create, (int id, int w, int h), { PLK.gfx.surfaceCreate(id, w, h); });
EM_JS(int, plk_gfx_surface_alive, (int id), { return PLK.gfx.surfaceAlive(id) ? 1 : 0; });
EM_JS(void, plk_gfx_surface_free, (int id), { PLK.gfx.surfaceFree(id); });
EM_JS(int, plk_gfx_surface_copy_frame, (int id), { return PLK.gfx.surfaceCopyFrame(id) ? 1 : 0; });
EM_JS(void, plk_gfx_surface_draw, (int id, double x, double y, double w, double h),
      { PLK.gfx.surfaceDraw(id, x, y, w, h); });

namespace plk {
namespace {

// Images of more pixels than this are made in slices when first drawn, at most this many
// milliseconds of an animation frame at a time.
constexpr double big_pixels = 250000;
constexpr double slice_ms = 8;

// Gives the page's id for the image, or -1 when a side is not positive or there are too few bytes.
// A pixel takes four, so 64 by 32 needs 8192.
int upload(const art::Image& image) {
    const std::size_t need = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < need) return -1;
    return plk_gfx_upload(image.rgba.data(), image.width, image.height);
}

}  // namespace

WebCanvas::WebCanvas(const ArtSource& art)
    : art_(art), frames_(static_cast<std::size_t>(art.sprites().count())) {
    fit_to_page();
}

void WebCanvas::load_face(const std::string& path) { plk_gfx_load_face(path.c_str()); }

WebCanvas::~WebCanvas() {
    drop_art();
    lose_surfaces();
}

bool WebCanvas::fit_to_page() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size("#canvas", &css_w, &css_h);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, max_pixel_ratio);
    const int w = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    css_to_pixels_ = css_w > 0 ? w / css_w : ratio;
    double css_in[4] = {0, 0, 0, 0};
    plk_page_insets(css_in);
    const Insets in{css_in[0] * css_to_pixels_, css_in[1] * css_to_pixels_, css_in[2] * css_to_pixels_,
                    css_in[3] * css_to_pixels_};
    const bool same_insets = in.top == insets_.top && in.right == insets_.right && in.bottom == insets_.bottom &&
                             in.left == insets_.left;
    if (w == page_w_ && h == page_h_ && same_insets) return false;
    page_w_ = w;
    page_h_ = h;
    insets_ = in;
    const Letterbox box = fit_field(w, h, in);
    if (box.density != box_.density) drop_art();
    box_ = box;
    field_w_ = std::max(1, static_cast<int>(std::lround(view_width * box_.density)));
    field_h_ = std::max(1, static_cast<int>(std::lround(view_height * box_.density)));
    plk_gfx_resize(page_w_, page_h_, static_cast<int>(std::lround(box_.x)), static_cast<int>(std::lround(box_.y)),
                   field_w_, field_h_);
    lose_picture();  // a new size clears the page
    bands_shown_ = false;
    return true;
}

void WebCanvas::drop_art() {
    ahead_.reset();  // made at the old density
    plk_gfx_drop_images();
    bands_shown_ = false;
    for (auto& f : frames_) f.clear();
}

int WebCanvas::frame_image(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    frame = info.wrapped(frame);
    auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (slots.empty()) slots.assign(static_cast<std::size_t>(std::max(info.frames, 1)), 0);
    int& id = slots[static_cast<std::size_t>(frame)];
    if (id == 0) {
        art::Image im;
        if (ahead_ && ahead_sprite_ == sprite && ahead_frame_ == frame) {
            // Being made ahead: finished now.
            while (!ahead_->step()) {
            }
            im = ahead_->take();
            ahead_.reset();
        } else {
            im = art_.render_frame(sprite, frame, box_.density * info.detail);
        }
        id = upload(im);
    }
    return id;
}

bool WebCanvas::make_ahead(Sprite sprite, int frame) {
    if (sprite == no_sprite || static_cast<std::size_t>(sprite) >= frames_.size()) return true;
    frame = art_.sprites().info(sprite).wrapped(frame);
    if (made(sprite, frame)) return true;
    if (!ahead_ || ahead_sprite_ != sprite || ahead_frame_ != frame) {
        const SpriteInfo& info = art_.sprites().info(sprite);
        ahead_ = art_.frame_maker(sprite, frame, box_.density * info.detail);
        ahead_sprite_ = sprite;
        ahead_frame_ = frame;
    }
    if (!ahead_->step()) return false;
    frame_image(sprite, frame);  // takes the finished image
    return true;
}

void WebCanvas::forget_lost_surfaces() {
    std::erase_if(surfaces_, [this](const auto& entry) {
        if (plk_gfx_surface_alive(entry.first)) return false;
        plk_gfx_surface_free(entry.first);
        ++surface_changes_;
        return true;
    });
}

// The page's half of the drawing: a kept frame's draws as the page's canvas calls, in its pixels.
class WebCanvas::Painter : public Drawer {
public:
    explicit Painter(WebCanvas& c) : c_(c) {}

    void draw_sprite(Sprite sprite, int frame, double x, double y, double xscale, double yscale, double angle,
                     Color tint, double alpha) override {
        const int id = c_.frame_image(sprite, frame);
        if (id <= 0) return;
        const SpriteInfo& info = c_.art_.sprites().info(sprite);
        const double d = c_.box_.density, k = info.detail;
        // The transform scales about the origin, so a negative scale mirrors about it as well;
        // an image drawn with fewer pixels (detail below 1) is stretched back to its size.
        plk_gfx_image(id, x * d, y * d, info.xorigin * d * k, info.yorigin * d * k, xscale / k, yscale / k,
                      angle * std::numbers::pi / 180, tint.r, tint.g, tint.b, std::min(alpha, 1.0));
    }

    void fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
        const double d = c_.box_.density;
        plk_gfx_rect(std::min(x1, x2) * d, std::min(y1, y2) * d, std::abs(x2 - x1) * d, std::abs(y2 - y1) * d, c.r,
                     c.g, c.b, std::min(alpha, 1.0));
    }

    // The browser draws the text: the game's face where it has the characters, the page's fonts
    // (with their shaping and direction) for any other script, on the face's own baseline.
    void draw_text(double size, std::string_view text, double x, double y, HAlign halign, VAlign valign, Color c,
                   double alpha) override {
        const double d = c_.box_.density;
        const double pixel_size = size * d;
        const double line = c_.art_.line_height(pixel_size);
        const double top = y * d - rise(valign, line);
        plk_gfx_text(text.data(), static_cast<int>(text.size()), x * d, top + c_.art_.ascent_pixels(pixel_size),
                     c_.art_.em_pixels(pixel_size), static_cast<int>(halign), c.r, c.g, c.b, std::min(alpha, 1.0));
    }

    void draw_surface_opaque(SurfaceId id, double x, double y) override {
        const auto it = c_.surfaces_.find(id);
        if (it == c_.surfaces_.end()) return;
        const double d = c_.box_.density;
        // Drawn at the field's current density, whatever the density it was made at.
        plk_gfx_surface_draw(id, x * d, y * d, it->second.width * d, it->second.height * d);
    }

private:
    WebCanvas& c_;
};

void WebCanvas::begin_frame() {
    frame_.clear();
    drawing_ = true;
}

void WebCanvas::end_frame() {
    if (!drawing_) return;
    drawing_ = false;
    have_frame_ = true;
}

bool WebCanvas::big(Sprite sprite) const {
    const SpriteInfo& info = art_.sprites().info(sprite);
    const double side = box_.density * info.detail;
    return info.width * info.height * side * side > big_pixels;
}

// A big image not made yet (the splash's picture, on the first frame) is made a band of rows at
// a time, in the time the animation frame has left, and at least one band each animation frame,
// over as many of them as it takes; the picture waits for all of its images and is drawn in the
// animation frame after the last band, so no one task makes images and draws too.
bool WebCanvas::make_big_images(double tick_start) {
    bool stepped = false;
    for (const DrawList::Call& c : frame_.calls()) {
        if (c.op != DrawList::Call::Op::sprite || !big(c.sprite)) continue;
        while (!made(c.sprite, c.frame)) {
            if (stepped && emscripten_get_now() - tick_start > slice_ms) return false;
            make_ahead(c.sprite, c.frame);
            stepped = true;
        }
    }
    return !stepped;
}

bool WebCanvas::made(Sprite sprite, int frame) const {
    const auto& slots = frames_[static_cast<std::size_t>(sprite)];
    frame = art_.sprites().info(sprite).wrapped(frame);
    return !slots.empty() && slots[static_cast<std::size_t>(frame)] != 0;
}

bool WebCanvas::present(double tick_start) {
    whole_ = true;
    if (plk_gfx_take_art_lost()) {
        drop_art();
        lose_picture();
    }
    forget_lost_surfaces();
    find_backdrop();
    if (!have_frame_ || (bands_shown_ && shown_.shows(frame_, over_, surface_changes_))) return false;
    if (!make_big_images(tick_start)) {
        whole_ = false;
        return false;
    }
    // The painter is behind: this picture waits for the next animation frame.
    if (!plk_gfx_ready()) return false;
    // Only where the frame differs from the page's picture, when it can tell: the rest of the
    // page holds it already.
    rects_.clear();
    if (page_holds_ && bands_shown_ && drawn_surfaces_ == surface_changes_ &&
        changed_areas(drawn_, frame_, art_.sprites(), areas_) && !areas_.empty()) {
        const double d = box_.density, fx = std::lround(box_.x), fy = std::lround(box_.y);
        for (const FieldRect& r : areas_) {
            const double x1 = std::max(fx, std::floor(fx + r.x1 * d) - 1), y1 = std::max(fy, std::floor(fy + r.y1 * d) - 1);
            const double x2 = std::min(fx + field_w_, std::ceil(fx + r.x2 * d) + 1);
            const double y2 = std::min(fy + field_h_, std::ceil(fy + r.y2 * d) + 1);
            rects_.insert(rects_.end(), {x1, y1, x2 - x1, y2 - y1});
        }
    }
    plk_gfx_begin(rects_.data(), static_cast<int>(rects_.size() / 4));
    Painter painter(*this);
    frame_.replay(painter);
    plk_gfx_end();
    if (!bands_shown_) paint_bands();
    // A picture still missing an image is drawn again next time.
    if (whole_) {
        shown_.now_shows(frame_, over_, surface_changes_);
        drawn_ = frame_;
        drawn_surfaces_ = surface_changes_;
        page_holds_ = true;
    } else {
        lose_picture();
    }
    return true;
}

void WebCanvas::lose_picture() {
    shown_.lost();
    page_holds_ = false;
}

void WebCanvas::find_backdrop() {
    if (!plk::find_backdrop(frame_, art_.sprites(), layers_) || layers_ == backdrop_) return;
    backdrop_ = layers_;
    bands_shown_ = false;
}

// Made anew each time (a few small images, only when the scene or the page changes).
void WebCanvas::paint_bands() {
    int ids[4] = {0, 0, 0, 0};
    const BandSide sides[4] = {BandSide::top, BandSide::bottom, BandSide::left, BandSide::right};
    const bool needed = std::lround(box_.x) > 0 || std::lround(box_.y) > 0 || field_w_ < page_w_ || field_h_ < page_h_;
    for (int i = 0; i < 4 && needed && !backdrop_.empty(); ++i)
        ids[i] = std::max(0, upload(art_.backdrop_band(backdrop_, sides[i])));
    plk_gfx_bands(ids[0], ids[1], ids[2], ids[3]);
    bands_shown_ = true;
}

void WebCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale,
                            double yscale, double angle, Color tint, double alpha) {
    if (drawing_) frame_.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
}

void WebCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (drawing_) frame_.rect(x1, y1, x2, y2, c, alpha);
}

void WebCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                          HAlign halign, VAlign valign, Color c, double alpha) {
    if (!drawing_) return;
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    frame_.text(font.size, text, x, y, halign, valign, c, alpha);
}

SurfaceId WebCanvas::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) return no_surface;
    const SurfaceId id = next_surface_++;
    plk_gfx_surface_create(id, std::max(1, static_cast<int>(std::lround(width * box_.density))),
                           std::max(1, static_cast<int>(std::lround(height * box_.density))));
    surfaces_[id] = {static_cast<double>(width), static_cast<double>(height)};
    ++surface_changes_;
    return id;
}

bool WebCanvas::surface_exists(SurfaceId id) const {
    // Asks the page as well, because a surface lost during a frame stays in surfaces_ until the
    // next begin_frame().
    return surfaces_.count(id) != 0 && plk_gfx_surface_alive(id);
}

void WebCanvas::surface_free(SurfaceId id) {
    if (surfaces_.erase(id) != 0) {
        plk_gfx_surface_free(id);
        ++surface_changes_;
    }
}

void WebCanvas::surface_copy_frame(SurfaceId id) {
    // The page shows the last frame presented: its field is what the copy takes.
    if (surfaces_.count(id) != 0) {
        plk_gfx_surface_copy_frame(id);
        ++surface_changes_;
    }
}

void WebCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    if (drawing_ && surfaces_.count(id) != 0) frame_.surface(id, x, y);
}

void WebCanvas::lose_surfaces() {
    for (const auto& [id, s] : surfaces_) plk_gfx_surface_free(id);
    surfaces_.clear();
    ++surface_changes_;
}

}  // namespace plk
