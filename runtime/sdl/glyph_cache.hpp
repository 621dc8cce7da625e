#pragma once
// The ready-made face on the desktop: texts laid out by the shaper (their scripts' order and
// forms, the system's faces for what the game's lacks), and each glyph rasterised once per pixel
// size and kept on the renderer. Text drawing asks for nothing but a laid-out run, so how a text
// becomes glyphs is the shaper's business alone.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/sdl/text_shaper.hpp"
#include "runtime/sdl/texture_cache.hpp"

namespace plk {

struct Glyph {
    ImageTexture pixels;  // empty for a glyph that shows nothing (a space)
    int width = 0, height = 0;
    double xoffset = 0, yoffset = 0;  // pixels from its place to its image; yoffset from the line's top
};

// A text's glyphs, each where it goes in pixels from the text's left end (y down from the line's
// top), and the text's width.
struct GlyphRun {
    struct Placed {
        const Glyph* glyph = nullptr;
        double x = 0, y = 0;
    };
    std::vector<Placed> glyphs;
    double width = 0;
};

class GlyphCache {
public:
    // Glyphs of `art`'s ready-made face, uploaded through `textures`; both must outlive the
    // cache.
    GlyphCache(const ArtSource& art, TextureCache& textures);

    // The text laid out at `pixel_size`; valid until the next call or clear().
    const GlyphRun& lay_out(double pixel_size, std::string_view utf8);
    // The text's width at `pixel_size`, in pixels (nothing rasterised).
    double width(double pixel_size, std::string_view utf8) { return shaper_.shape(utf8, pixel_size).width; }
    // Where a caret before byte `at` of the text stands, in pixels from its left end.
    double caret_x(double pixel_size, std::string_view utf8, std::size_t at);
    // Every glyph dropped (the density changed, or the renderer lost its textures).
    void clear();

private:
    const Glyph& glyph(double pixel_size, int face, std::uint32_t id);

    TextureCache& textures_;
    TextShaper shaper_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;  // node-based: a run's pointers hold
    GlyphRun run_;
};

}  // namespace plk
