#include "runtime/web/web_canvas.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/sprite.hpp"

// The JavaScript half lives in web/plinkora.js (PLK.gfx).
EM_JS(void, plk_page_insets, (double* out), { PLK.page.insets(out); });
EM_JS(void, plk_gfx_resize, (int page_w, int page_h, int field_w, int field_h),
      { PLK.gfx.resize(page_w, page_h, field_w, field_h); });
EM_JS(int, plk_gfx_upload, (const std::uint8_t* rgba, int w, int h), { return PLK.gfx.upload(rgba, w, h); });
EM_JS(void, plk_gfx_drop_images, (), { PLK.gfx.dropImages(); });
EM_JS(int, plk_gfx_take_art_lost, (), { return PLK.gfx.takeArtLost() ? 1 : 0; });
EM_JS(void, plk_gfx_begin, (), { PLK.gfx.begin(); });
EM_JS(void, plk_gfx_end, (double x, double y, double w, double h), { PLK.gfx.end(x, y, w, h); });
EM_JS(void, plk_gfx_bars, (double x, double y, double w, double h, int mid_w, int mid_h, int blur_w, int blur_h, double dim),
      { PLK.gfx.bars(x, y, w, h, mid_w, mid_h, blur_w, blur_h, dim); });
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
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 8.0);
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
    plk_gfx_resize(page_w_, page_h_, field_w_, field_h_);
    return true;
}

void WebCanvas::drop_art() {
    ahead_.reset();  // made at the old density
    plk_gfx_drop_images();
    for (auto& f : frames_) f.clear();
}

int WebCanvas::frame_image(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    const int frames = std::max(info.frames, 1);
    frame = ((frame % frames) + frames) % frames;
    auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (slots.empty()) slots.assign(static_cast<std::size_t>(frames), 0);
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
    const int frames = std::max(art_.sprites().info(sprite).frames, 1);
    frame = ((frame % frames) + frames) % frames;
    const auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (!slots.empty() && slots[static_cast<std::size_t>(frame)] != 0) return true;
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
    std::erase_if(surfaces_, [](const auto& entry) {
        if (plk_gfx_surface_alive(entry.first)) return false;
        plk_gfx_surface_free(entry.first);
        return true;
    });
}

void WebCanvas::begin_frame() {
    if (discard_) return;
    if (plk_gfx_take_art_lost()) drop_art();
    forget_lost_surfaces();
    plk_gfx_begin();
    drawing_ = true;
}

void WebCanvas::end_frame() {
    if (!drawing_) return;
    drawing_ = false;
    const BarFill f = bar_fill(box_, page_w_, page_h_);
    if (f.needed) plk_gfx_bars(f.x, f.y, f.width, f.height, f.mid_width, f.mid_height, f.blur_width, f.blur_height, f.dim);
    else plk_gfx_bars(0, 0, 0, 0, 0, 0, 0, 0, 0);
    plk_gfx_end(box_.x, box_.y, box_.width, box_.height);
}

void WebCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale,
                            double yscale, double angle, Color tint, double alpha) {
    if (!drawing_ || sprite == no_sprite || xscale == 0 || yscale == 0 || alpha <= 0) return;
    const int id = frame_image(sprite, frame);
    if (id <= 0) return;
    const SpriteInfo& info = art_.sprites().info(sprite);
    const double d = box_.density, k = info.detail;
    // The transform scales about the origin, so a negative scale mirrors about it as well; an
    // image drawn with fewer pixels (detail below 1) is stretched back to its size.
    plk_gfx_image(id, x * d, y * d, info.xorigin * d * k, info.yorigin * d * k, xscale / k, yscale / k,
                  angle * std::numbers::pi / 180, tint.r, tint.g, tint.b, std::min(alpha, 1.0));
}

void WebCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (!drawing_ || alpha <= 0) return;
    const double d = box_.density;
    plk_gfx_rect(std::min(x1, x2) * d, std::min(y1, y2) * d, std::abs(x2 - x1) * d,
                 std::abs(y2 - y1) * d, c.r, c.g, c.b, std::min(alpha, 1.0));
}

void WebCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                          HAlign halign, VAlign valign, Color c, double alpha) {
    if (!drawing_) return;
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    if (alpha <= 0 || text.empty()) return;
    // The browser draws the text: the game's face where it has the characters, the page's fonts
    // (with their shaping and direction) for any other script, on the face's own baseline.
    const double d = box_.density;
    const double pixel_size = font.size * d;
    const double line = art_.line_height(pixel_size);
    const double top = y * d - (valign == VAlign::middle ? line / 2 : valign == VAlign::bottom ? line : 0);
    plk_gfx_text(text.data(), static_cast<int>(text.size()), x * d, top + art_.ascent_pixels(pixel_size),
                 art_.em_pixels(pixel_size), static_cast<int>(halign), c.r, c.g, c.b, std::min(alpha, 1.0));
}

SurfaceId WebCanvas::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) return no_surface;
    const SurfaceId id = next_surface_++;
    plk_gfx_surface_create(id, std::max(1, static_cast<int>(std::lround(width * box_.density))),
                           std::max(1, static_cast<int>(std::lround(height * box_.density))));
    surfaces_[id] = {static_cast<double>(width), static_cast<double>(height)};
    return id;
}

bool WebCanvas::surface_exists(SurfaceId id) const {
    return surfaces_.count(id) != 0 && plk_gfx_surface_alive(id);
}

void WebCanvas::surface_free(SurfaceId id) {
    if (surfaces_.erase(id) != 0) plk_gfx_surface_free(id);
}

void WebCanvas::surface_copy_frame(SurfaceId id) {
    if (surfaces_.count(id) != 0) plk_gfx_surface_copy_frame(id);
}

void WebCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    const auto it = surfaces_.find(id);
    if (!drawing_ || it == surfaces_.end()) return;
    const double d = box_.density;
    // Drawn at the field's current density, whatever the density it was made at.
    plk_gfx_surface_draw(id, x * d, y * d, it->second.width * d, it->second.height * d);
}

void WebCanvas::lose_surfaces() {
    for (const auto& [id, s] : surfaces_) plk_gfx_surface_free(id);
    surfaces_.clear();
}

}  // namespace plk
