#pragma once
// Every texture the desktop drawing holds, each owned by a handle that gives it back: the sprite
// frames rasterised from their recipes at the output's density (with their ready-stretched
// copies and what their pixels allow a draw to skip), and the small images' atlas pages. Made
// on first use, made anew when the density changes, let go when unseen for a while.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/art_source.hpp"
#include "runtime/color.hpp"
#include "runtime/platform/image_traits.hpp"
#include "runtime/sdl/texture.hpp"
#include "runtime/sdl/texture_atlas.hpp"

namespace plk {

// An image's pixels on the renderer, given back when the handle goes: a part of an atlas page
// (which must outlive the handle), or a texture of its own.
class ImageTexture {
public:
    ImageTexture() = default;
    ImageTexture(TextureAtlas& atlas, const TexturePart& part) : atlas_(&atlas), part_(part) {}
    explicit ImageTexture(Texture own, int width, int height);
    ImageTexture(ImageTexture&& other) noexcept { *this = std::move(other); }
    ImageTexture& operator=(ImageTexture&&) noexcept;
    ~ImageTexture() { reset(); }

    void reset();
    SDL_Texture* texture() const { return part_.texture; }
    // The part of texture() that holds the image.
    const SDL_Rect& rect() const { return part_.rect; }
    explicit operator bool() const { return part_.texture != nullptr; }

private:
    TextureAtlas* atlas_ = nullptr;
    TexturePart part_;
    Texture own_;
};

// One rasterised frame of a sprite, and what its pixels allow the draw to skip.
struct SpriteArt {
    // Its own pixels; let go once a backdrop's copy at its shown size exists, and made again
    // from its recipe only if it is drawn at another size.
    ImageTexture pixels;
    bool made = false;          // rasterised, and the traits below known
    std::uint64_t drawn = 0;    // the cache's frame count when last drawn
    Sprite sprite = no_sprite;
    int frame = 0;
    int width = 0, height = 0;  // pixels
    bool opaque = false;        // nothing shows through: copied, not blended
    bool round = false;         // turning it about its origin changes nothing: never turned
    bool uniform = false;       // one colour all over: drawn as a filled rectangle
    PixelBox shows;             // the part that is not fully transparent
    Color colour{};
    std::uint8_t colour_alpha = 0;
    // Copies stretched once to the sizes the image is drawn at: on a renderer that stretches
    // slowly, small images at any size; everywhere, a backdrop at the size it is shown.
    struct Sized {
        int width = 0, height = 0;
        Texture texture;
    };
    std::vector<Sized> sized;
    SDL_Texture* sized_at(int w, int h) const;
};

class TextureCache {
public:
    // `slow_stretch`: SDL's software renderer, where stretching costs per draw and the atlas
    // saves nothing.
    TextureCache(const ArtSource& art, SDL_Renderer* renderer, bool slow_stretch);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Images are made at `density` pixels per field unit; a new one drops what was made.
    void set_density(double density);
    double density() const { return density_; }
    // Everything made is dropped (the renderer lost its textures, or the density changed).
    void drop_all();
    // A frame begins: sprites no screen has drawn for a while are let go.
    void next_frame();

    // The frame's image, made if need be; null on failure.
    SpriteArt* art(Sprite, int frame);
    // The image's own pixels, rasterised again if they were let go; null on failure.
    const ImageTexture* own_pixels(SpriteArt&);
    // A copy of the image stretched to `width x height` pixels, made if need be and allowed
    // (small images keep a bounded number); null otherwise.
    SDL_Texture* sized_copy(SpriteArt&, int width, int height);
    // How many of the sprite's frames are made and held now.
    int frames_held(Sprite) const;
    // Whether an image of that many pixels keeps copies at any size it is drawn at.
    static bool keeps_copies(int pixels);

    // RGBA pixels (top row first) on the renderer: in the atlas when it takes them, else a
    // texture of their own.
    ImageTexture upload(int width, int height, const std::uint8_t* rgba);

private:
    Texture stretched(const ImageTexture& from, int width, int height);

    const ArtSource& art_;
    SDL_Renderer* renderer_;
    bool slow_stretch_;
    Uint32 copy_format_;  // of the ready-stretched copies
    double density_ = 0;
    TextureAtlas atlas_;  // before the images: their handles give their parts back to it
    std::vector<std::vector<SpriteArt>> frames_;  // by sprite, then frame
    // The frame counter at which each sprite was last drawn: images no screen has shown for a
    // while (the splash, the title's art during a run, the game-over explosion) are let go and
    // drawn again if they come back.
    std::vector<std::uint64_t> last_drawn_;
    // Long animations whose frames together hold much: only their frames drawn lately are kept.
    std::vector<std::size_t> long_animations_;
    std::uint64_t frame_count_ = 0;
};

}  // namespace plk
