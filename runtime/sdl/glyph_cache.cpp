#include "runtime/sdl/glyph_cache.hpp"

#include <cmath>

#include "runtime/sdl/text_order.hpp"

namespace plk {
namespace {

std::uint64_t glyph_key(double pixel_size, char32_t codepoint) {
    return (static_cast<std::uint64_t>(std::lround(pixel_size * 64)) << 21) | codepoint;
}

}  // namespace

const GlyphRun& GlyphCache::lay_out(double pixel_size, std::string_view utf8) {
    run_.glyphs.clear();
    run_.width = 0;
    for (const char32_t c : display_order(utf8)) {
        const Glyph& g = glyph(pixel_size, c);
        run_.glyphs.push_back({&g, g.advance});
        run_.width += g.advance;
    }
    return run_;
}

void GlyphCache::clear() {
    run_.glyphs.clear();
    glyphs_.clear();
}

const Glyph& GlyphCache::glyph(double pixel_size, char32_t codepoint) {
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
        out.pixels = textures_.upload(g.image.width, g.image.height, g.image.rgba.data());
    return glyphs_.emplace(key, std::move(out)).first->second;
}

}  // namespace plk
