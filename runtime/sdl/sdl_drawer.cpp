#include "runtime/sdl/sdl_drawer.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/sprite.hpp"

namespace plk {
namespace {

// The whole pixels SDL's software renderer makes of a float rectangle: it truncates.
int whole(float v) { return static_cast<int>(v); }

// Within rounding of a whole pixel (the field's units times its density gather a little).
bool near_whole(float v) { return std::abs(v - std::round(v)) < 1.0f / 1024; }

// A turn that leaves the image where it was.
bool no_turn(double degrees) { return std::fmod(degrees, 360.0) == 0; }

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, const ArtSource& art, TextureCache& textures, GlyphCache& glyphs,
                     const SurfaceTextures& surfaces, bool slow_stretch)
    : renderer_(renderer), art_(art), textures_(textures), glyphs_(glyphs), surfaces_(surfaces),
      slow_stretch_(slow_stretch) {}

void SdlDrawer::begin(double x, double y, int width, int height, int field_w, int field_h) {
    offset_x_ = x;
    offset_y_ = y;
    target_w_ = width;
    target_h_ = height;
    const SDL_Rect field{whole(static_cast<float>(x)), whole(static_cast<float>(y)), field_w, field_h};
    const bool fills = field.x <= 0 && field.y <= 0 && field.x + field.w >= width && field.y + field.h >= height;
    SDL_RenderSetClipRect(renderer_, fills ? nullptr : &field);
    clear_pending_ = true;
}

void SdlDrawer::begin_over(double x, double y) {
    offset_x_ = x;
    offset_y_ = y;
    clear_pending_ = false;
}

void SdlDrawer::end() {
    clear_unless_covered(nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    offset_x_ = offset_y_ = 0;
}

void SdlDrawer::clear_unless_covered(const SDL_FRect* cover) {
    if (!clear_pending_) return;
    clear_pending_ = false;
    if (cover && whole(cover->x) <= 0 && whole(cover->y) <= 0 && whole(cover->x) + whole(cover->w) >= target_w_ &&
        whole(cover->y) + whole(cover->h) >= target_h_)
        return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlDrawer::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale, double yscale,
                            double angle, Color tint, double alpha) {
    SpriteArt* art = textures_.art(sprite, frame);
    if (!art) return;
    const SpriteInfo& info = art_.sprites().info(sprite);
    const double d = density();
    const double ax = std::abs(xscale), ay = std::abs(yscale);
    // A negative scale mirrors the image about its origin, so the origin's distance from the
    // drawn rectangle's left (top) edge is measured from the other side.
    const double ox = (xscale < 0 ? info.width - info.xorigin : info.xorigin) * d * ax;
    const double oy = (yscale < 0 ? info.height - info.yorigin : info.yorigin) * d * ay;
    SDL_FRect dest{static_cast<float>(offset_x_ + x * d - ox), static_cast<float>(offset_y_ + y * d - oy),
                   static_cast<float>(info.width * d * ax), static_cast<float>(info.height * d * ay)};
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
        const bool small = slow_stretch_ && TextureCache::keeps_copies(art->width * art->height) &&
                           TextureCache::keeps_copies(w * h);
        if ((slow_stretch_ || lies_whole) && w > 0 && h > 0 && (w != art->width || h != art->height)) {
            if (SDL_Texture* sized = small ? textures_.sized_copy(*art, w, h) : art->sized_at(w, h)) {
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
    if (art->uniform && plain) {
        // The same pixels as stretching the image: its one colour over the rectangle.
        if (art->colour_alpha == 0) return;
        clear_unless_covered(nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(art->colour.r * tint.r / 255),
                               static_cast<Uint8>(art->colour.g * tint.g / 255),
                               static_cast<Uint8>(art->colour.b * tint.b / 255),
                               static_cast<Uint8>(art->colour_alpha * opacity_byte(alpha) / 255));
        SDL_RenderFillRectF(renderer_, &dest);
        return;
    }
    if (!t) {
        const ImageTexture* own = textures_.own_pixels(*art);
        if (!own) return;
        t = own->texture();
        from = &own->rect();
    }
    // Opaque and fully shown, unturned: a copy, with nothing beneath to blend with.
    const bool copy = art->opaque && opacity_byte(alpha) == 255 && plain;
    clear_unless_covered(copy ? &dest : nullptr);
    SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, opacity_byte(alpha));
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

void SdlDrawer::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    clear_unless_covered(nullptr);
    const double left = std::min(x1, x2), top = std::min(y1, y2);
    const SDL_FRect r{static_cast<float>(offset_x_ + left * density()), static_cast<float>(offset_y_ + top * density()),
                      px(std::abs(x2 - x1)), px(std::abs(y2 - y1))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, opacity_byte(alpha));
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlDrawer::draw_text(double size, std::string_view text, double x, double y, HAlign halign, VAlign valign,
                          Color c, double alpha) {
    clear_unless_covered(nullptr);
    const double d = density();
    const double pixel_size = size * d;
    const GlyphRun& run = glyphs_.lay_out(pixel_size, text);
    // The text's width as the canvas gives it in field units, to the same rounding.
    const double width = run.width / d * d;
    const double line = art_.line_height(pixel_size);
    const double pen = offset_x_ + x * d - lead(halign, width);
    const double top = offset_y_ + y * d - rise(valign, line);
    for (const GlyphRun::Placed& p : run.glyphs) {
        const Glyph& g = *p.glyph;
        if (SDL_Texture* t = g.pixels.texture()) {
            const SDL_FRect dest{static_cast<float>(pen + p.x + g.xoffset), static_cast<float>(top + p.y + g.yoffset),
                                 static_cast<float>(g.width), static_cast<float>(g.height)};
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(t, opacity_byte(alpha));
            SDL_RenderCopyF(renderer_, t, &g.pixels.rect(), &dest);
        }
    }
}

void SdlDrawer::draw_surface_opaque(SurfaceId id, double x, double y) {
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    const SDL_FRect dest{static_cast<float>(offset_x_ + x * density()), static_cast<float>(offset_y_ + y * density()),
                         px(it->second.width), px(it->second.height)};
    clear_unless_covered(&dest);  // a surface is opaque
    SDL_RenderCopyF(renderer_, it->second.texture.get(), nullptr, &dest);
}

}  // namespace plk
