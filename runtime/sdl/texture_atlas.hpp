#pragma once
// Small images share a few big textures. SDL draws a run of copies from one texture with one
// blend mode as one draw, and on a GPU (Mesa's software rasteriser most of all) a frame of
// small images costs its draws and texture switches far more than its pixels. Each image sits
// in a border of its own edge pixels, one pixel wide, so that filtering at its edges reads what
// a texture of its own (clamped to its edge) would.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/sdl/texture.hpp"

namespace plk {

// Places rectangles on a page in shelves, rows whose height is that of their first rectangle,
// taking rectangles up to a quarter lower. A place given back frees its stretch of the shelf
// for any rectangle the shelf takes that is no wider; a shelf with nothing left on it takes any
// rectangle no higher than itself (the top one goes, and its rows are free for any height); a
// page with nothing left on it starts afresh. Images come and go as the screens change, so a
// page must not fill up with holes only an image of the very same size could take.
class ShelfPacker {
public:
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
    };
    ShelfPacker(int width, int height) : width_(width), height_(height) {}
    std::optional<Place> take(int width, int height);
    void give_back(const Place&);
    int in_use() const { return in_use_; }

private:
    struct Span {
        int x = 0, width = 0;
    };
    struct Shelf {
        int y = 0, height = 0;
        int used = 0;            // the columns before this have been taken
        int live = 0;            // places taken and not given back
        std::vector<Span> free;  // stretches given back before `used`, by x
    };
    static std::optional<Place> take_on(Shelf&, int width, int height, int page_width);
    int width_, height_;
    std::vector<Shelf> shelves_;
    int top_ = 0;  // the first row below the last shelf
    int in_use_ = 0;
};

// Where an image's pixels are: a texture of its own (page -1), or a part of an atlas page.
struct TexturePart {
    SDL_Texture* texture = nullptr;
    SDL_Rect rect{};
    int page = -1;
    std::uint32_t generation = 0;  // of the atlas's pages it was put on
};

class TextureAtlas {
public:
    // Pages of `page_size` pixels square in `format` (blended, filtered), made as needed. A
    // renderer holds every pixel of a page however little of it is used, and large images gain
    // little from sharing (a frame draws few of them): small pages, for the many small ones.
    TextureAtlas(SDL_Renderer* renderer, Uint32 format, int page_size = 512)
        : renderer_(renderer), format_(format), page_size_(page_size) {}
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // The RGBA pixels (top row first) put on a page; no texture for an image too large to
    // belong here (it would leave pages mostly empty), or when no page has room and no new
    // page can be made. A page's texture is let go while nothing is on it.
    TexturePart put(int width, int height, const std::uint8_t* rgba);
    void release(const TexturePart&);
    // Every page destroyed (the renderer's textures are lost, or the images made anew); a part
    // put before is then given back to no page.
    void clear();
    std::size_t pages() const { return pages_.size(); }

private:
    bool takes(int width, int height) const;
    Texture make_page();

    struct Page {
        Texture texture;
        ShelfPacker packer;
    };
    SDL_Renderer* renderer_;
    Uint32 format_;
    int page_size_;
    std::vector<Page> pages_;
    std::uint32_t generation_ = 0;
};

}  // namespace plk
