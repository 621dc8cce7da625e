#pragma once
// The ready-made face on the desktop: its glyphs rasterised once per pixel size and kept on the
// renderer, and a text laid out from them. Text drawing asks for nothing but a laid-out run,
// so how a text becomes glyphs (order, joining) is this file's business alone.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/sdl/texture_cache.hpp"

namespace plk {

struct Glyph {
    ImageTexture pixels;  // empty for a glyph that shows nothing (a space)
    int width = 0, height = 0;
    double advance = 0, xoffset = 0, yoffset = 0;  // pixels; yoffset from the line's top
};

// A text's glyphs from left to right, each with how far the pen moves on after it (pixels).
struct GlyphRun {
    struct Placed {
        const Glyph* glyph = nullptr;
        double advance = 0;
    };
    std::vector<Placed> glyphs;
    double width = 0;
};

class GlyphCache {
public:
    // Glyphs of `art`'s face, uploaded through `textures`; both must outlive the cache.
    GlyphCache(const ArtSource& art, TextureCache& textures) : art_(art), textures_(textures) {}

    // The text laid out at `pixel_size`; valid until the next call or clear().
    const GlyphRun& lay_out(double pixel_size, std::string_view utf8);
    // Every glyph dropped (the density changed, or the renderer lost its textures).
    void clear();

private:
    const Glyph& glyph(double pixel_size, char32_t codepoint);

    const ArtSource& art_;
    TextureCache& textures_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;  // node-based: a run's pointers hold
    GlyphRun run_;
};

}  // namespace plk
