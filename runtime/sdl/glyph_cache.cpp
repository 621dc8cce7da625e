/*
 * Lays texts out through the shaper and resolves each placed glyph to a cached one, rasterising
 * and uploading it only on a miss. Measuring and caret queries stop at the shaper.
 */
#include "runtime/sdl/glyph_cache.hpp"

#include <cmath>

namespace plk {
namespace {

// Packs size in 1/64 pixel from bit 40, face + 1 in bits 32 to 39 and the glyph id below: size 20,
// face 0 gives 1280 and 1. A face above 254 would spill into the size.
std::uint64_t glyph_key(double pixel_size, int face, std::uint32_t glyph) {
    return (static_cast<std::uint64_t>(std::lround(pixel_size * 64)) << 40) |
           (static_cast<std::uint64_t>(face + 1) << 32) | glyph;
}

}  // namespace

GlyphCache::GlyphCache(const ArtSource& art, TextureCache& textures)
    : textures_(textures), shaper_(art.ready_face()) {}

const GlyphRun& GlyphCache::lay_out(double pixel_size, std::string_view utf8) {
    const TextShaper::Line& line = shaper_.shape(utf8, pixel_size);
    run_.glyphs.clear();
    for (const TextShaper::Placed& p : line.glyphs) run_.glyphs.push_back({&glyph(pixel_size, p.face, p.glyph), p.x, p.y});
    run_.width = line.width;
    return run_;
}

double GlyphCache::caret_x(double pixel_size, std::string_view utf8, std::size_t at) {
    return TextShaper::caret(shaper_.shape(utf8, pixel_size), at);
}

void GlyphCache::clear() {
    // The run goes first, since it points into the map.
    run_.glyphs.clear();
    glyphs_.clear();
}

const Glyph& GlyphCache::glyph(double pixel_size, int face, std::uint32_t id) {
    const std::uint64_t key = glyph_key(pixel_size, face, id);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const art::Glyph g = shaper_.render(face, id, pixel_size);
    Glyph out;
    out.xoffset = g.xoffset;
    out.yoffset = g.yoffset;
    out.width = g.image.width;
    out.height = g.image.height;
    // A 10 by 12 image needs 480 bytes; with fewer, the glyph is cached without pixels.
    if (g.image.rgba.size() >= static_cast<std::size_t>(g.image.width) * static_cast<std::size_t>(g.image.height) * 4)
        out.pixels = textures_.upload(g.image.width, g.image.height, g.image.rgba.data());
    return glyphs_.emplace(key, std::move(out)).first->second;
}

}  // namespace plk
