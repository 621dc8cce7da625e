#include "runtime/sdl/sdl_canvas.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/name_dialog_model.hpp"
#include "runtime/sdl/text_order.hpp"
#include "runtime/sprite.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace plk {
namespace {

// Every image and target in the format SDL's software renderer blends fastest (several times
// faster than a mixed pair); accelerated renderers take it natively too.
constexpr Uint32 pixel_format = SDL_PIXELFORMAT_ARGB8888;

Uint8 to_byte(double unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

std::uint64_t glyph_key(double pixel_size, char32_t codepoint) {
    return (static_cast<std::uint64_t>(std::lround(pixel_size * 64)) << 21) | codepoint;
}

}  // namespace

SdlCanvas::SdlCanvas(const ArtSource& art, SDL_Renderer* renderer, SDL_Surface* owned_surface)
    : art_(art), renderer_(renderer), surface_(owned_surface),
      frames_(static_cast<std::size_t>(art.sprites().count())),
      last_drawn_(static_cast<std::size_t>(art.sprites().count()), 0) {
    update_density();
}

SdlCanvas::~SdlCanvas() {
    drop_art();
    drop_targets();
    for (auto& [id, s] : surfaces_) SDL_DestroyTexture(s.texture);
    if (surface_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

void SdlCanvas::update_density() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const Letterbox box = fit_field(w, h);
    const bool changed = box.density != box_.density || field_w_ == 0;
    box_ = box;
    if (!changed) return;
    // Everything rasterised is at the old density: made anew on first use.
    drop_art();
    drop_targets();
    field_w_ = std::max(1, static_cast<int>(std::lround(view_width * box_.density)));
    field_h_ = std::max(1, static_cast<int>(std::lround(view_height * box_.density)));
}

void SdlCanvas::drop_art() {
    for (auto& frames : frames_) {
        for (SDL_Texture* t : frames) SDL_DestroyTexture(t);
        frames.clear();
    }
    for (auto& [key, g] : glyphs_) SDL_DestroyTexture(g.texture);
    glyphs_.clear();
}

void SdlCanvas::drop_targets() {
    SDL_DestroyTexture(field_);
    field_ = nullptr;
    SDL_DestroyTexture(bar_mid_);
    SDL_DestroyTexture(bar_blur_);
    bar_mid_ = bar_blur_ = nullptr;
    have_frame_ = false;
}

bool SdlCanvas::ensure_field_target() {
    if (field_) return true;
    field_ = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_TARGET, field_w_, field_h_);
    if (!field_) return false;
    SDL_SetTextureBlendMode(field_, SDL_BLENDMODE_NONE);
    return true;
}

SDL_Texture* SdlCanvas::upload(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    std::vector<std::uint8_t> native(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, pixel_format, native.data(), width * 4);
    SDL_UpdateTexture(t, nullptr, native.data(), width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SDL_Texture* SdlCanvas::frame_texture(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    last_drawn_[static_cast<std::size_t>(sprite)] = frame_count_;
    const int frames = std::max(info.frames, 1);
    frame = ((frame % frames) + frames) % frames;
    auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (slots.empty()) slots.assign(static_cast<std::size_t>(frames), nullptr);
    SDL_Texture*& t = slots[static_cast<std::size_t>(frame)];
    if (!t) {
        const art::Image image = art_.render_frame(sprite, frame, box_.density * info.detail);
        if (image.rgba.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            t = upload(image.width, image.height, image.rgba.data());
    }
    return t;
}

const SdlCanvas::Glyph& SdlCanvas::glyph(double pixel_size, char32_t codepoint) {
    const std::uint64_t key = glyph_key(pixel_size, codepoint);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const art::Glyph g = art_.render_glyph(codepoint, pixel_size);
    Glyph out;
    out.advance = g.advance;
    out.xoffset = g.xoffset;
    out.yoffset = g.yoffset;
    out.width = g.image.width;
    out.height = g.image.height;
    if (g.image.rgba.size() >= static_cast<std::size_t>(g.image.width) * static_cast<std::size_t>(g.image.height) * 4)
        out.texture = upload(g.image.width, g.image.height, g.image.rgba.data());
    return glyphs_.emplace(key, out).first->second;
}

void SdlCanvas::begin_frame() {
    update_density();
    // Ten seconds unseen at 60 frames a second; checked once a second.
    constexpr std::uint64_t idle_frames = 600, check_every = 60;
    if (++frame_count_ % check_every == 0)
        for (std::size_t s = 0; s < frames_.size(); ++s) {
            if (frames_[s].empty() || frame_count_ - last_drawn_[s] < idle_frames) continue;
            for (SDL_Texture* t : frames_[s]) SDL_DestroyTexture(t);
            frames_[s].clear();
        }
    if (!ensure_field_target()) return;
    SDL_SetRenderTarget(renderer_, field_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawing_ = true;
    offset_x_ = offset_y_ = 0;
}

void SdlCanvas::end_frame() {
    if (!drawing_) return;
    drawing_ = false;
    have_frame_ = true;
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlCanvas::fill_bars(int output_width, int output_height) {
    const BarFill fill = bar_fill(box_, output_width, output_height);
    if (!fill.needed) return;
    const auto target = [&](int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
        return t;
    };
    if (!bar_mid_) bar_mid_ = target(fill.mid_width, fill.mid_height);
    if (!bar_blur_) bar_blur_ = target(fill.blur_width, fill.blur_height);
    if (!bar_mid_ || !bar_blur_) return;
    SDL_SetRenderTarget(renderer_, bar_mid_);
    SDL_RenderCopy(renderer_, field_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, bar_blur_);
    SDL_RenderCopy(renderer_, bar_mid_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    const SDL_FRect cover{static_cast<float>(fill.x), static_cast<float>(fill.y), static_cast<float>(fill.width),
                          static_cast<float>(fill.height)};
    SDL_RenderCopyF(renderer_, bar_blur_, nullptr, &cover);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, to_byte(fill.dim));
    SDL_RenderFillRect(renderer_, nullptr);
}

void SdlCanvas::present(const std::function<void(SdlCanvas&)>& overlay) {
    update_density();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (have_frame_) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) fill_bars(w, h);
        const SDL_FRect dest{static_cast<float>(box_.x), static_cast<float>(box_.y),
                             static_cast<float>(box_.width), static_cast<float>(box_.height)};
        SDL_RenderCopyF(renderer_, field_, nullptr, &dest);
    }
    if (overlay) {
        offset_x_ = box_.x;
        offset_y_ = box_.y;
        overlay(*this);
        offset_x_ = offset_y_ = 0;
    }
    SDL_RenderPresent(renderer_);
}

void SdlCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale,
                            double yscale, double angle, Color tint, double alpha) {
    if (sprite == no_sprite || xscale == 0 || yscale == 0 || alpha <= 0) return;
    SDL_Texture* t = frame_texture(sprite, frame);
    if (!t) return;
    const SpriteInfo& info = art_.sprites().info(sprite);
    const double ax = std::abs(xscale), ay = std::abs(yscale);
    // A negative scale mirrors the image about its origin, so the origin's distance from the
    // drawn rectangle's left (top) edge is measured from the other side.
    const double ox = (xscale < 0 ? info.width - info.xorigin : info.xorigin) * box_.density * ax;
    const double oy = (yscale < 0 ? info.height - info.yorigin : info.yorigin) * box_.density * ay;
    const SDL_FRect dest{static_cast<float>(offset_x_ + x * box_.density - ox),
                         static_cast<float>(offset_y_ + y * box_.density - oy),
                         static_cast<float>(info.width * box_.density * ax),
                         static_cast<float>(info.height * box_.density * ay)};
    const SDL_FPoint centre{static_cast<float>(ox), static_cast<float>(oy)};
    const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, to_byte(alpha));
    // Our angles turn counter-clockwise on a y-down field; SDL's turn clockwise.
    SDL_RenderCopyExF(renderer_, t, nullptr, &dest, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha <= 0) return;
    const double left = std::min(x1, x2), top = std::min(y1, y2);
    const SDL_FRect r{static_cast<float>(offset_x_ + left * box_.density),
                      static_cast<float>(offset_y_ + top * box_.density),
                      px(std::abs(x2 - x1)), px(std::abs(y2 - y1))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, to_byte(alpha));
    SDL_RenderFillRectF(renderer_, &r);
}

double SdlCanvas::ready_text_width(double size, std::string_view text) {
    const double pixel_size = size * box_.density;
    double width = 0;
    for (const char32_t c : display_order(text)) width += glyph(pixel_size, c).advance;
    return width / box_.density;
}

void SdlCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                          HAlign halign, VAlign valign, Color c, double alpha) {
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    if (alpha <= 0 || text.empty()) return;
    const double pixel_size = font.size * box_.density;
    const double width = ready_text_width(font.size, text) * box_.density;
    const double line = art_.line_height(pixel_size);
    double pen = offset_x_ + x * box_.density -
                 (halign == HAlign::center ? width / 2 : halign == HAlign::right ? width : 0);
    const double top = offset_y_ + y * box_.density -
                       (valign == VAlign::middle ? line / 2 : valign == VAlign::bottom ? line : 0);
    for (const char32_t ch : display_order(text)) {
        const Glyph& g = glyph(pixel_size, ch);
        if (g.texture) {
            const SDL_FRect dest{static_cast<float>(pen + g.xoffset), static_cast<float>(top + g.yoffset),
                                 static_cast<float>(g.width), static_cast<float>(g.height)};
            SDL_SetTextureColorMod(g.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(g.texture, to_byte(alpha));
            SDL_RenderCopyF(renderer_, g.texture, nullptr, &dest);
        }
        pen += g.advance;
    }
}

SurfaceId SdlCanvas::surface_create(int width, int height) {
    if (width <= 0 || height <= 0) return no_surface;
    const int w = std::max(1, static_cast<int>(std::lround(width * box_.density)));
    const int h = std::max(1, static_cast<int>(std::lround(height * box_.density)));
    SDL_Texture* t = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return no_surface;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    const SurfaceId id = next_surface_++;
    surfaces_[id] = {t, static_cast<double>(width), static_cast<double>(height)};
    return id;
}

bool SdlCanvas::surface_exists(SurfaceId id) const { return surfaces_.count(id) != 0; }

void SdlCanvas::surface_free(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    surfaces_.erase(it);
}

void SdlCanvas::surface_copy_frame(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end() || !have_frame_) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, it->second.texture);
    // The surface spans the field's top-left `width x height` units.
    int sw = 0, sh = 0;
    SDL_QueryTexture(it->second.texture, nullptr, nullptr, &sw, &sh);
    const SDL_Rect from{0, 0, std::min(sw, field_w_), std::min(sh, field_h_)};
    SDL_RenderCopy(renderer_, field_, &from, &from);
    SDL_SetRenderTarget(renderer_, previous);
}

void SdlCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    const SDL_FRect dest{static_cast<float>(offset_x_ + x * box_.density),
                         static_cast<float>(offset_y_ + y * box_.density), px(it->second.width),
                         px(it->second.height)};
    SDL_RenderCopyF(renderer_, it->second.texture, nullptr, &dest);
}

void SdlCanvas::lose_surfaces() {
    for (auto& [id, s] : surfaces_) SDL_DestroyTexture(s.texture);
    surfaces_.clear();
}

void SdlCanvas::renderer_reset(bool device) {
    // Target contents are gone: the last frame cannot be copied until one is drawn again.
    have_frame_ = false;
    if (!device) return;
    drop_art();
    drop_targets();
    lose_surfaces();
}

bool SdlCanvas::read_field(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!have_frame_) return false;
    width = field_w_;
    height = field_h_;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, field_);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, previous);
    return rc == 0;
}

bool SdlCanvas::save_png(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!read_field(rgba, w, h)) return false;
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace plk
