#include "runtime/sdl/sdl_canvas.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/name_dialog_model.hpp"
#include "runtime/sdl/image_traits.hpp"
#include "runtime/sprite.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace plk {
namespace {

// Every image and target in the format SDL's software renderer blends fastest (several times
// faster than a mixed pair); accelerated renderers take it natively too.
constexpr Uint32 pixel_format = SDL_PIXELFORMAT_ARGB8888;

Uint8 to_byte(double unit) { return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0, 1.0) * 255)); }

std::uint64_t glyph_key(double pixel_size, int face, std::uint32_t glyph) {
    return (static_cast<std::uint64_t>(std::lround(pixel_size * 64)) << 40) |
           (static_cast<std::uint64_t>(face + 1) << 32) | glyph;
}

// Images this small (a particle's dot) keep ready-stretched copies of the sizes they are drawn
// at, up to this many each; the sizes a shrinking dot passes through are few.
constexpr int sized_max_pixels = 64 * 64;
constexpr std::size_t sized_max_copies = 64;

// The whole pixels SDL's software renderer makes of a float rectangle: it truncates.
int whole(float v) { return static_cast<int>(v); }

// Within rounding of a whole pixel (the field's units times its density gather a little).
bool near_whole(float v) { return std::abs(v - std::round(v)) < 1.0f / 1024; }

// A turn that leaves the image where it was.
bool no_turn(double degrees) { return std::fmod(degrees, 360.0) == 0; }

}  // namespace

SdlCanvas::SdlCanvas(const ArtSource& art, SDL_Renderer* renderer, SDL_Surface* owned_surface)
    : art_(art), renderer_(renderer), surface_(owned_surface), atlas_(renderer, pixel_format),
      frames_(static_cast<std::size_t>(art.sprites().count())),
      last_drawn_(static_cast<std::size_t>(art.sprites().count()), 0), shaper_(art.ready_face()) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        slow_stretch_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && std::string(info.name) == "software");
    // Ready-stretched copies in the order SDL's software renderer blends fastest, or else in
    // GL's own byte order, which Mesa's software rasteriser copies texel for texel.
    copy_format_ = slow_stretch_ ? pixel_format : static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888);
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
    if (w != output_w_ || h != output_h_) on_screen_ = false;
    output_w_ = w;
    output_h_ = h;
    const Letterbox box = fit_field(w, h);
    const bool changed = box.density != box_.density || field_w_ == 0;
    box_ = box;
    if (!changed) return;
    // Everything rasterised is at the old density: made anew on first use. The kept frame is in
    // field units and is drawn again at the new one.
    drop_art();
    drop_targets();
    field_w_ = std::max(1, static_cast<int>(std::lround(view_width * box_.density)));
    field_h_ = std::max(1, static_cast<int>(std::lround(view_height * box_.density)));
}

void SdlCanvas::drop_frames(std::vector<Art>& frames) {
    for (Art& a : frames) {
        for (const Sized& s : a.sized) SDL_DestroyTexture(s.texture);
        release(a.pixels);
    }
    frames.clear();
}

void SdlCanvas::drop_art() {
    for (auto& frames : frames_) drop_frames(frames);
    for (auto& [key, g] : glyphs_) release(g.pixels);
    glyphs_.clear();
    atlas_.clear();
}

void SdlCanvas::drop_targets() {
    SDL_DestroyTexture(field_);
    field_ = nullptr;
    SDL_DestroyTexture(bar_mid_);
    SDL_DestroyTexture(bar_blur_);
    bar_mid_ = bar_blur_ = nullptr;
    on_screen_ = false;
}

bool SdlCanvas::ensure_field_target() {
    if (field_) return true;
    field_ = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_TARGET, field_w_, field_h_);
    if (!field_) return false;
    SDL_SetTextureBlendMode(field_, SDL_BLENDMODE_NONE);
    return true;
}

TexturePart SdlCanvas::upload(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0) return {};
    // On a GPU, where runs of draws from one texture are one draw; SDL's software renderer
    // copies each image on its own either way.
    if (!slow_stretch_)
        if (TexturePart part = atlas_.put(width, height, rgba); part.texture) return part;
    SDL_Texture* t = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return {};
    std::vector<std::uint8_t> native(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, pixel_format, native.data(), width * 4);
    SDL_UpdateTexture(t, nullptr, native.data(), width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    TexturePart part;
    part.texture = t;
    part.rect = {0, 0, width, height};
    return part;
}

void SdlCanvas::release(TexturePart& part) {
    if (part.page >= 0)
        atlas_.release(part);
    else if (part.texture)
        SDL_DestroyTexture(part.texture);
    part = {};
}

SDL_Texture* SdlCanvas::stretched(const TexturePart& part, int width, int height, Uint32 format) {
    SDL_Texture* from = part.texture;
    SDL_Texture* t = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(from, &mode);
    SDL_GetTextureColorMod(from, &r, &g, &b);
    SDL_GetTextureAlphaMod(from, &a);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    const int rc = SDL_RenderCopy(renderer_, from, &part.rect, nullptr);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(from, mode);
    SDL_SetTextureColorMod(from, r, g, b);
    SDL_SetTextureAlphaMod(from, a);
    if (rc != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SdlCanvas::Art* SdlCanvas::frame_art(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    last_drawn_[static_cast<std::size_t>(sprite)] = frame_count_;
    const int frames = std::max(info.frames, 1);
    frame = ((frame % frames) + frames) % frames;
    auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (slots.empty()) slots.resize(static_cast<std::size_t>(frames));
    Art& a = slots[static_cast<std::size_t>(frame)];
    if (a.made) return &a;
    const double scale = box_.density * info.detail;
    const art::Image image = art_.render_frame(sprite, frame, scale);
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    a.pixels = upload(image.width, image.height, image.rgba.data());
    if (!a.pixels.texture) return nullptr;
    a.made = true;
    a.sprite = sprite;
    a.frame = frame;
    a.width = image.width;
    a.height = image.height;
    a.opaque = fully_opaque(image);
    a.round = looks_unturned(image, info.xorigin * scale, info.yorigin * scale);
    a.uniform = all_one_colour(image);
    a.shows = shown_box(image);
    if (a.uniform) {
        a.colour = Color{image.rgba[0], image.rgba[1], image.rgba[2]};
        a.colour_alpha = image.rgba[3];
    }
    if (info.detail < 1 && info.frames == 1 && !a.uniform) {
        // A backdrop kept at fewer pixels than it shows: stretched once to the size it is shown
        // at, so that drawing it is a copy (opaque) or a blend rather than a stretch as well; on
        // a GPU too, where a filtered fetch for every pixel of the field each frame is the
        // frame's largest cost on a software rasteriser. Drawn at another size, it is stretched
        // from its own pixels as before.
        // Its own pixels are let go once the copy exists: kept, they would double what it holds.
        const int w = whole(static_cast<float>(info.width * box_.density));
        const int h = whole(static_cast<float>(info.height * box_.density));
        // (A small image keeps them, to make its copies at other sizes from.)
        if (w > 0 && h > 0 && sized_copy(a, w, h) && a.width * a.height > sized_max_pixels) release(a.pixels);
    }
    return &a;
}

const TexturePart* SdlCanvas::own_pixels(Art& a) {
    if (a.pixels.texture) return &a.pixels;
    const SpriteInfo& info = art_.sprites().info(a.sprite);
    const art::Image image = art_.render_frame(a.sprite, a.frame, box_.density * info.detail);
    if (image.width != a.width || image.height != a.height ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    a.pixels = upload(image.width, image.height, image.rgba.data());
    return a.pixels.texture ? &a.pixels : nullptr;
}

SDL_Texture* SdlCanvas::sized_copy(Art& a, int width, int height) {
    for (const Sized& s : a.sized)
        if (s.width == width && s.height == height) return s.texture;
    if (a.sized.size() >= sized_max_copies) return nullptr;
    const TexturePart* own = own_pixels(a);
    if (!own) return nullptr;
    SDL_Texture* t = stretched(*own, width, height, copy_format_);
    // Only ever drawn at its own size, pixel on texel, where nearest sampling gives the same
    // pixels as filtering and lets a software rasteriser copy rather than filter.
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    if (t) a.sized.push_back({width, height, t});
    return t;
}

void SdlCanvas::clear_unless_covered(const SDL_FRect* cover) {
    if (!clear_pending_) return;
    clear_pending_ = false;
    if (cover && whole(cover->x) <= 0 && whole(cover->y) <= 0 && whole(cover->x) + whole(cover->w) >= target_w_ &&
        whole(cover->y) + whole(cover->h) >= target_h_)
        return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

const SdlCanvas::Glyph& SdlCanvas::glyph(double pixel_size, int face, std::uint32_t id) {
    const std::uint64_t key = glyph_key(pixel_size, face, id);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const art::Glyph g = shaper_.render(face, id, pixel_size);
    Glyph out;
    out.advance = g.advance;
    out.xoffset = g.xoffset;
    out.yoffset = g.yoffset;
    out.width = g.image.width;
    out.height = g.image.height;
    if (g.image.rgba.size() >= static_cast<std::size_t>(g.image.width) * static_cast<std::size_t>(g.image.height) * 4)
        out.pixels = upload(g.image.width, g.image.height, g.image.rgba.data());
    return glyphs_.emplace(key, out).first->second;
}

void SdlCanvas::begin_frame() {
    update_density();
    // Ten seconds unseen at 60 frames a second; checked once a second.
    constexpr std::uint64_t idle_frames = 600, check_every = 60;
    if (++frame_count_ % check_every == 0)
        for (std::size_t s = 0; s < frames_.size(); ++s) {
            if (frames_[s].empty() || frame_count_ - last_drawn_[s] < idle_frames) continue;
            drop_frames(frames_[s]);
        }
    calls_.clear();
    call_text_.clear();
    // Kept, and drawn when the frame is shown or its pixels are wanted.
    record_into(&calls_, &call_text_);
}

void SdlCanvas::record_into(std::vector<Call>* calls, std::string* text) {
    record_calls_ = calls;
    record_text_ = text;
}

void SdlCanvas::start_drawing(double x, double y, int width, int height) {
    offset_x_ = x;
    offset_y_ = y;
    target_w_ = width;
    target_h_ = height;
    const SDL_Rect field{whole(static_cast<float>(x)), whole(static_cast<float>(y)), field_w_, field_h_};
    const bool fills = field.x <= 0 && field.y <= 0 && field.x + field.w >= width && field.y + field.h >= height;
    SDL_RenderSetClipRect(renderer_, fills ? nullptr : &field);
    // Cleared by the first draw unless that covers the whole target with opaque pixels.
    clear_pending_ = true;
}

void SdlCanvas::finish_drawing() {
    clear_unless_covered(nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    offset_x_ = offset_y_ = 0;
}

void SdlCanvas::replay(const std::vector<Call>& calls, const std::string& text) {
    replaying_ = true;
    BitmapFont face;
    face.ready_made = true;
    for (const Call& c : calls) switch (c.op) {
            case Call::Op::sprite:
                draw_sprite(c.sprite, c.frame, c.x, c.y, c.a, c.b, c.angle, c.colour, c.alpha);
                break;
            case Call::Op::rect: fill_rect(c.x, c.y, c.a, c.b, c.colour, c.alpha); break;
            case Call::Op::text:
                face.size = c.a;
                draw_text(face, std::string_view(text).substr(c.text_at, c.text_size), c.x, c.y, c.halign,
                          c.valign, c.colour, c.alpha);
                break;
            case Call::Op::surface: draw_surface_opaque(c.surface, c.x, c.y); break;
        }
    replaying_ = false;
}

SDL_Texture* SdlCanvas::field_image() {
    if (!have_frame_ || in_frame()) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, pixel_format, SDL_TEXTUREACCESS_TARGET, field_w_, field_h_);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    start_drawing(0, 0, field_w_, field_h_);
    replay(calls_, call_text_);
    finish_drawing();
    SDL_SetRenderTarget(renderer_, previous);
    return t;
}

void SdlCanvas::end_frame() {
    if (!in_frame()) return;
    record_into(nullptr, nullptr);
    have_frame_ = true;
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

bool SdlCanvas::present(const std::function<void(SdlCanvas&)>& overlay) {
    update_density();
    overlay_calls_.clear();
    overlay_text_.clear();
    if (overlay) {
        // Kept like the field's draws, so that the whole picture can be told from the one shown.
        record_into(&overlay_calls_, &overlay_text_);
        overlay(*this);
        record_into(nullptr, nullptr);
    }
    // The window still shows this very picture: nothing to draw, nothing to present. It is
    // drawn again now and then all the same, should a system lose it without a word.
    constexpr int most_kept = 60;
    if (on_screen_ && kept_ < most_kept && surface_changes_ == shown_surface_changes_ && calls_ == shown_calls_ &&
        call_text_ == shown_text_ && overlay_calls_ == shown_overlay_calls_ && overlay_text_ == shown_overlay_text_) {
        ++kept_;
        return false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    const bool bars = bar_fill(box_, output_w_, output_h_).needed;
    if (bars && ensure_field_target()) {
        // Bars show a blurred copy of the field, made from the field's own image.
        SDL_SetRenderTarget(renderer_, field_);
        start_drawing(0, 0, field_w_, field_h_);
        replay(calls_, call_text_);
        finish_drawing();
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (have_frame_) fill_bars(output_w_, output_h_);
        const SDL_FRect dest{static_cast<float>(box_.x), static_cast<float>(box_.y),
                             static_cast<float>(box_.width), static_cast<float>(box_.height)};
        SDL_RenderCopyF(renderer_, field_, nullptr, &dest);
    } else {
        // Straight into the window (black before the first frame): a target to draw into and
        // copy out of would cost a GPU a whole extra pass.
        start_drawing(box_.x, box_.y, output_w_, output_h_);
        replay(calls_, call_text_);
        finish_drawing();
    }
    if (!overlay_calls_.empty()) {
        offset_x_ = box_.x;
        offset_y_ = box_.y;
        replay(overlay_calls_, overlay_text_);
        offset_x_ = offset_y_ = 0;
    }
    SDL_RenderPresent(renderer_);
    // Copied into storage kept from earlier frames: no allocation once it is large enough.
    shown_calls_ = calls_;
    shown_text_ = call_text_;
    shown_overlay_calls_ = overlay_calls_;
    shown_overlay_text_ = overlay_text_;
    shown_surface_changes_ = surface_changes_;
    on_screen_ = true;
    kept_ = 0;
    return true;
}

void SdlCanvas::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale,
                            double yscale, double angle, Color tint, double alpha) {
    if (sprite == no_sprite || xscale == 0 || yscale == 0 || alpha <= 0) return;
    if (recording()) {
        Call c;
        c.sprite = sprite;
        c.frame = frame;
        c.x = x, c.y = y, c.a = xscale, c.b = yscale;
        c.angle = angle;
        c.colour = tint;
        c.alpha = alpha;
        record_calls_->push_back(c);
        return;
    }
    Art* art = frame_art(sprite, frame);
    if (!art) return;
    const SpriteInfo& info = art_.sprites().info(sprite);
    const double ax = std::abs(xscale), ay = std::abs(yscale);
    // A negative scale mirrors the image about its origin, so the origin's distance from the
    // drawn rectangle's left (top) edge is measured from the other side.
    const double ox = (xscale < 0 ? info.width - info.xorigin : info.xorigin) * box_.density * ax;
    const double oy = (yscale < 0 ? info.height - info.yorigin : info.yorigin) * box_.density * ay;
    SDL_FRect dest{static_cast<float>(offset_x_ + x * box_.density - ox),
                   static_cast<float>(offset_y_ + y * box_.density - oy),
                   static_cast<float>(info.width * box_.density * ax),
                   static_cast<float>(info.height * box_.density * ay)};
    const SDL_FPoint centre{static_cast<float>(ox), static_cast<float>(oy)};
    const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    // Our angles turn counter-clockwise on a y-down field; SDL's turn clockwise. A round image
    // looks the same at every angle, and unturned it is drawn far more cheaply.
    const double turn = art->round ? 0 : -angle;
    const bool plain = no_turn(turn) && flip == 0;
    SDL_Texture* t = nullptr;
    const SDL_Rect* from = nullptr;  // the part of t that holds the image; null for all of it
    if (plain) {
        // SDL's software renderer stretches into a scratch image on every draw; a copy made
        // once at the size drawn is blended directly, to the same pixels. It truncates the
        // rectangle to whole pixels; a GPU samples at pixel centres, so there the copy gives
        // the same pixels only where it lies texel on pixel.
        const int w = slow_stretch_ ? whole(dest.w) : static_cast<int>(std::lround(dest.w));
        const int h = slow_stretch_ ? whole(dest.h) : static_cast<int>(std::lround(dest.h));
        const bool lies_whole = near_whole(dest.x) && near_whole(dest.y) && near_whole(dest.w) && near_whole(dest.h);
        const bool small =
            slow_stretch_ && art->width * art->height <= sized_max_pixels && w * h <= sized_max_pixels;
        if ((slow_stretch_ || lies_whole) && w > 0 && h > 0 && (w != art->width || h != art->height)) {
            SDL_Texture* sized = nullptr;
            if (small) {
                sized = sized_copy(*art, w, h);
            } else {
                for (const Sized& s : art->sized)
                    if (s.width == w && s.height == h) sized = s.texture;
            }
            if (sized) {
                t = sized;
                if (!slow_stretch_) {
                    dest.x = std::round(dest.x);
                    dest.y = std::round(dest.y);
                }
                dest.w = static_cast<float>(w);
                dest.h = static_cast<float>(h);
            }
        }
    }
    if (!t && !(art->uniform && plain)) {
        const TexturePart* own = own_pixels(*art);
        if (!own) return;
        t = own->texture;
        from = &own->rect;
    }
    if (art->uniform && plain) {
        // The same pixels as stretching the image: its one colour over the rectangle.
        if (art->colour_alpha == 0) return;
        clear_unless_covered(nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(art->colour.r * tint.r / 255),
                               static_cast<Uint8>(art->colour.g * tint.g / 255),
                               static_cast<Uint8>(art->colour.b * tint.b / 255),
                               static_cast<Uint8>(art->colour_alpha * to_byte(alpha) / 255));
        SDL_RenderFillRectF(renderer_, &dest);
        return;
    }
    // Opaque and fully shown, unturned: a copy, with nothing beneath to blend with.
    const bool copy = art->opaque && to_byte(alpha) == 255 && plain;
    clear_unless_covered(copy ? &dest : nullptr);
    SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, to_byte(alpha));
    const PixelBox& box = art->shows;
    if (plain && !slow_stretch_ && from && (box.width < art->width || box.height < art->height)) {
        // A GPU fills every pixel of the rectangle, transparent or not: only the part of the
        // image that shows is drawn, stretched alike, so the pixels come out the same.
        if (box.width == 0 || box.height == 0) return;
        const float sx = dest.w / static_cast<float>(art->width), sy = dest.h / static_cast<float>(art->height);
        const SDL_Rect shown{from->x + box.x, from->y + box.y, box.width, box.height};
        const SDL_FRect part{dest.x + static_cast<float>(box.x) * sx, dest.y + static_cast<float>(box.y) * sy,
                             static_cast<float>(box.width) * sx, static_cast<float>(box.height) * sy};
        SDL_RenderCopyF(renderer_, t, &shown, &part);
    } else if (plain)
        SDL_RenderCopyF(renderer_, t, from, &dest);
    else
        SDL_RenderCopyExF(renderer_, t, from, &dest, turn, &centre, static_cast<SDL_RendererFlip>(flip));
}

void SdlCanvas::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha <= 0) return;
    if (recording()) {
        Call k;
        k.op = Call::Op::rect;
        k.x = x1, k.y = y1, k.a = x2, k.b = y2;
        k.colour = c;
        k.alpha = alpha;
        record_calls_->push_back(k);
        return;
    }
    clear_unless_covered(nullptr);
    const double left = std::min(x1, x2), top = std::min(y1, y2);
    const SDL_FRect r{static_cast<float>(offset_x_ + left * box_.density),
                      static_cast<float>(offset_y_ + top * box_.density),
                      px(std::abs(x2 - x1)), px(std::abs(y2 - y1))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, to_byte(alpha));
    SDL_RenderFillRectF(renderer_, &r);
}

double SdlCanvas::ready_text_width(double size, std::string_view text) {
    return shaper_.shape(text, size * box_.density).width / box_.density;
}

double SdlCanvas::ready_caret_x(double size, std::string_view text, std::size_t at) {
    return TextShaper::caret(shaper_.shape(text, size * box_.density), at) / box_.density;
}

void SdlCanvas::draw_text(const BitmapFont& font, std::string_view text, double x, double y,
                          HAlign halign, VAlign valign, Color c, double alpha) {
    if (!font.ready_made) {
        Canvas::draw_text(font, text, x, y, halign, valign, c, alpha);
        return;
    }
    if (alpha <= 0 || text.empty()) return;
    if (recording()) {
        Call k;
        k.op = Call::Op::text;
        k.x = x, k.y = y, k.a = font.size;
        k.colour = c;
        k.alpha = alpha;
        k.halign = halign;
        k.valign = valign;
        k.text_at = record_text_->size();
        k.text_size = text.size();
        record_text_->append(text);
        record_calls_->push_back(k);
        return;
    }
    clear_unless_covered(nullptr);
    const double pixel_size = font.size * box_.density;
    const double width = ready_text_width(font.size, text) * box_.density;
    const double line = art_.line_height(pixel_size);
    const double pen = offset_x_ + x * box_.density -
                 (halign == HAlign::center ? width / 2 : halign == HAlign::right ? width : 0);
    const double top = offset_y_ + y * box_.density -
                       (valign == VAlign::middle ? line / 2 : valign == VAlign::bottom ? line : 0);
    for (const TextShaper::Placed& p : shaper_.shape(text, pixel_size).glyphs) {
        const Glyph& g = glyph(pixel_size, p.face, p.glyph);
        if (SDL_Texture* t = g.pixels.texture) {
            const SDL_FRect dest{static_cast<float>(pen + p.x + g.xoffset), static_cast<float>(top + p.y + g.yoffset),
                                 static_cast<float>(g.width), static_cast<float>(g.height)};
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, to_byte(alpha));
            SDL_RenderCopyF(renderer_, t, &g.pixels.rect, &dest);
        }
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
    ++surface_changes_;
}

void SdlCanvas::surface_copy_frame(SurfaceId id) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    SDL_Texture* frame = field_image();
    if (!frame) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, it->second.texture);
    // The surface spans the field's top-left `width x height` units.
    int sw = 0, sh = 0;
    SDL_QueryTexture(it->second.texture, nullptr, nullptr, &sw, &sh);
    const SDL_Rect from{0, 0, std::min(sw, field_w_), std::min(sh, field_h_)};
    SDL_RenderCopy(renderer_, frame, &from, &from);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(frame);
    ++surface_changes_;
}

void SdlCanvas::draw_surface_opaque(SurfaceId id, double x, double y) {
    if (recording()) {
        Call c;
        c.op = Call::Op::surface;
        c.surface = id;
        c.x = x, c.y = y;
        record_calls_->push_back(c);
        return;
    }
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    const SDL_FRect dest{static_cast<float>(offset_x_ + x * box_.density),
                         static_cast<float>(offset_y_ + y * box_.density), px(it->second.width),
                         px(it->second.height)};
    clear_unless_covered(&dest);  // a surface is opaque
    SDL_RenderCopyF(renderer_, it->second.texture, nullptr, &dest);
}

void SdlCanvas::lose_surfaces() {
    for (auto& [id, s] : surfaces_) SDL_DestroyTexture(s.texture);
    surfaces_.clear();
    ++surface_changes_;
}

void SdlCanvas::renderer_reset(bool device) {
    // Target contents are gone: the window is drawn again from the kept frame, and the images
    // stretched into targets are made anew.
    on_screen_ = false;
    drop_art();
    if (!device) return;
    drop_targets();
    lose_surfaces();
}

bool SdlCanvas::read_field(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    SDL_Texture* frame = field_image();
    if (!frame) return false;
    width = field_w_;
    height = field_h_;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(frame);
    return rc == 0;
}

bool SdlCanvas::save_png(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!read_field(rgba, w, h)) return false;
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

}  // namespace plk
