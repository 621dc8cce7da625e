/*
 * Turns draws given in field units into pixel placements on the target set by begin, multiplying
 * by the density. Sprite frames and glyphs are rasterised on first use and kept for the drawer's
 * lifetime under keys that include their size, so a new density adds entries beside the old ones.
 * Between end and the next begin the target is null and draws do nothing.
 */
#include "runtime/platform/pixel_drawer.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/platform/image_traits.hpp"
#include "runtime/sprite.hpp"
#include "runtime/utf8.hpp"

namespace plk {

PixelDrawer::PixelDrawer(const ArtSource& art, const PixelSurfaces& surfaces) : art_(art), surfaces_(surfaces) {}

void PixelDrawer::begin(PixelTarget& target, double density) {
    target_ = &target;
    density_ = density;
}

const PixelDrawer::Frame& PixelDrawer::frame_image(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    // Wrapped before it enters the key, so numbers that wrap to the same frame share one entry.
    frame = info.wrapped(frame);
    // Soft images are made at fewer pixels than they show, and stretched.
    const double scale = density_ * info.detail;
    const auto key = std::tuple{sprite, frame, scale};
    auto it = frames_.find(key);
    if (it == frames_.end()) {
        Frame f{art_.render_frame(sprite, frame, scale)};
        // The origin is given in the image's own pixels: 20 units at density 2 and detail 0.5 is
        // pixel 20, though it shows at 40. The costly test runs once per kept image.
        f.round = looks_unturned(f.image, info.xorigin * scale, info.yorigin * scale);
        it = frames_.emplace(key, std::move(f)).first;
    }
    return it->second;
}

const art::Glyph& PixelDrawer::glyph(char32_t c, double pixel_size) {
    const auto key = std::pair{c, pixel_size};
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) it = glyphs_.emplace(key, art_.render_glyph(c, pixel_size)).first;
    return it->second;
}

void PixelDrawer::draw_sprite(Sprite sprite, int frame, double x, double y, double xscale, double yscale,
                              double angle, Color tint, double alpha) {
    if (!target_) return;
    const Frame& f = frame_image(sprite, frame);
    const art::Image& image = f.image;
    // The target indexes pixels by width and height alone, so a short buffer would be read past
    // its end.
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) return;
    const SpriteInfo& info = art_.sprites().info(sprite);
    // For width 40, origin 10, xscale -2 and density 1, ox is 60: the rectangle runs from x - 60
    // to x + 20.
    const double d = density_, ax = std::abs(xscale), ay = std::abs(yscale);
    // A negative scale mirrors the image about its origin, so the origin's distance from the
    // drawn rectangle's left (top) edge is measured from the other side.
    const double ox = (xscale < 0 ? info.width - info.xorigin : info.xorigin) * d * ax;
    const double oy = (yscale < 0 ? info.height - info.yorigin : info.yorigin) * d * ay;
    PixelTarget::Placement p;
    p.x = x * d - ox, p.y = y * d - oy;
    // Sized from the sprite's info, not the image, which is what stretches soft images.
    p.width = info.width * d * ax, p.height = info.height * d * ay;
    // Our angles turn counter-clockwise on the y-down field. A round image looks the same at
    // every angle, and the desktop draws it unturned: so does this, to the same pixels.
    p.turn = f.round ? 0 : -angle;
    // The pivot is the origin within the drawn rectangle, so the origin stays at (x * d, y * d) at
    // any angle.
    p.pivot_x = ox, p.pivot_y = oy;
    p.mirror_x = xscale < 0, p.mirror_y = yscale < 0;
    target_->draw(image, p, tint, opacity_byte(alpha));
}

void PixelDrawer::fill_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (!target_) return;
    const double d = density_;
    // The corners may come in either order: x from 30 to 10 at density 2 starts at 20 and is 40
    // wide.
    target_->fill(std::min(x1, x2) * d, std::min(y1, y2) * d, std::abs(x2 - x1) * d, std::abs(y2 - y1) * d, c,
                  opacity_byte(alpha));
}

void PixelDrawer::draw_text(double size, std::string_view text, double x, double y, HAlign halign, VAlign valign,
                            Color c, double alpha) {
    if (!target_) return;
    const double d = density_, pixel_size = size * d;
    // Alignment needs the full width before the first glyph is placed, hence two passes. The
    // pointers stay valid as glyphs are added, since std::map doesn't move its entries.
    std::vector<const art::Glyph*> run;
    double width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const art::Glyph& g = glyph(utf8_decode(text, at), pixel_size);
        run.push_back(&g);
        width += g.advance;
    }
    const double line = art_.line_height(pixel_size);
    double pen = x * d - lead(halign, width);
    const double top = y * d - rise(valign, line);
    for (const art::Glyph* g : run) {
        PixelTarget::Placement p;
        p.x = pen + g->xoffset, p.y = top + g->yoffset;
        // The image's own size, so glyphs are laid pixel on pixel without filtering. The pen keeps
        // its fraction, so cutting to whole pixels doesn't add up along the line.
        p.width = g->image.width, p.height = g->image.height;
        target_->draw(g->image, p, c, opacity_byte(alpha));
        pen += g->advance;
    }
}

void PixelDrawer::draw_surface_opaque(SurfaceId id, double x, double y) {
    if (!target_) return;
    const auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    const double d = density_;
    // Sized in units, so a surface made at another density is scaled to this one.
    target_->copy(it->second.pixels, x * d, y * d, it->second.width * d, it->second.height * d);
}

}  // namespace plk
