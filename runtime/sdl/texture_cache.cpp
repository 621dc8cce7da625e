#include "runtime/sdl/texture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/sprite.hpp"

namespace plk {
namespace {

// Images this small (a particle's dot) keep ready-stretched copies of the sizes they are drawn
// at, up to this many each; the sizes a shrinking dot passes through are few.
constexpr int sized_max_pixels = 64 * 64;
constexpr std::size_t sized_max_copies = 64;

// An animation of this many frames or more (a font's strip aside), whose frames hold more than
// this at the output's density, keeps only the frames it drew in the last few game frames: it
// is played through (a fireball), not cycled, and its frames would otherwise all be held at
// once for the ten seconds after it ends.
constexpr int long_animation_frames = 12;
constexpr double long_animation_bytes = 2 << 20;
constexpr std::uint64_t long_animation_frames_kept = 8;

// The whole pixels SDL's software renderer makes of a float rectangle: it truncates.
int whole(double v) { return static_cast<int>(static_cast<float>(v)); }

}  // namespace

ImageTexture::ImageTexture(Texture own, int width, int height) : own_(std::move(own)) {
    part_.texture = own_.get();
    part_.rect = {0, 0, width, height};
}

ImageTexture& ImageTexture::operator=(ImageTexture&& other) noexcept {
    if (this == &other) return *this;
    reset();
    atlas_ = std::exchange(other.atlas_, nullptr);
    part_ = std::exchange(other.part_, {});
    own_ = std::move(other.own_);
    return *this;
}

void ImageTexture::reset() {
    if (atlas_) atlas_->release(part_);
    atlas_ = nullptr;
    part_ = {};
    own_.reset();
}

SDL_Texture* SpriteArt::sized_at(int w, int h) const {
    for (const Sized& s : sized)
        if (s.width == w && s.height == h) return s.texture.get();
    return nullptr;
}

TextureCache::TextureCache(const ArtSource& art, SDL_Renderer* renderer, bool slow_stretch)
    : art_(art), renderer_(renderer), slow_stretch_(slow_stretch),
      // Ready-stretched copies in the order SDL's software renderer blends fastest, or else in
      // GL's own byte order, which Mesa's software rasteriser copies texel for texel.
      copy_format_(slow_stretch ? texture_format : static_cast<Uint32>(SDL_PIXELFORMAT_ABGR8888)),
      atlas_(renderer, texture_format), frames_(static_cast<std::size_t>(art.sprites().count())),
      last_drawn_(static_cast<std::size_t>(art.sprites().count()), 0) {}

void TextureCache::set_density(double density) {
    if (density == density_) return;
    density_ = density;
    drop_all();
    long_animations_.clear();
    for (int s = 1; s < art_.sprites().count(); ++s) {
        const SpriteInfo& info = art_.sprites().info(static_cast<Sprite>(s));
        const double side = density * info.detail;
        if (info.frames >= long_animation_frames && art_.sprites().spans(static_cast<Sprite>(s)).empty() &&
            info.frames * (info.width * side) * (info.height * side) * 4 > long_animation_bytes)
            long_animations_.push_back(static_cast<std::size_t>(s));
    }
}

void TextureCache::drop_all() {
    for (auto& frames : frames_) frames.clear();
    atlas_.clear();
}

void TextureCache::next_frame() {
    ++frame_count_;
    for (const std::size_t s : long_animations_)
        for (SpriteArt& a : frames_[s])
            if (a.made && frame_count_ - a.drawn > long_animation_frames_kept) a = SpriteArt{};
    // Ten seconds unseen at 60 frames a second; checked once a second.
    constexpr std::uint64_t idle_frames = 600, check_every = 60;
    if (frame_count_ % check_every != 0) return;
    for (std::size_t s = 0; s < frames_.size(); ++s)
        if (!frames_[s].empty() && frame_count_ - last_drawn_[s] >= idle_frames) frames_[s].clear();
}

int TextureCache::frames_held(Sprite s) const {
    const auto& slots = frames_[static_cast<std::size_t>(s)];
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const SpriteArt& a) { return a.made; }));
}

bool TextureCache::keeps_copies(int pixels) { return pixels <= sized_max_pixels; }

ImageTexture TextureCache::upload(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0) return {};
    // On a GPU, where runs of draws from one texture are one draw; SDL's software renderer
    // copies each image on its own either way.
    if (!slow_stretch_)
        if (const TexturePart part = atlas_.put(width, height, rgba); part.texture) return ImageTexture(atlas_, part);
    Texture t(SDL_CreateTexture(renderer_, texture_format, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!t) return {};
    std::vector<std::uint8_t> native(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, texture_format, native.data(), width * 4);
    SDL_UpdateTexture(t.get(), nullptr, native.data(), width * 4);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    return ImageTexture(std::move(t), width, height);
}

Texture TextureCache::stretched(const ImageTexture& part, int width, int height) {
    SDL_Texture* from = part.texture();
    Texture t(SDL_CreateTexture(renderer_, copy_format_, SDL_TEXTUREACCESS_TARGET, width, height));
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
    SDL_SetRenderTarget(renderer_, t.get());
    const int rc = SDL_RenderCopy(renderer_, from, &part.rect(), nullptr);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(from, mode);
    SDL_SetTextureColorMod(from, r, g, b);
    SDL_SetTextureAlphaMod(from, a);
    if (rc != 0) return nullptr;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    // Only ever drawn at its own size, pixel on texel, where nearest sampling gives the same
    // pixels as filtering and lets a software rasteriser copy rather than filter.
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeNearest);
    return t;
}

SpriteArt* TextureCache::art(Sprite sprite, int frame) {
    const SpriteInfo& info = art_.sprites().info(sprite);
    last_drawn_[static_cast<std::size_t>(sprite)] = frame_count_;
    frame = info.wrapped(frame);
    auto& slots = frames_[static_cast<std::size_t>(sprite)];
    if (slots.empty()) slots.resize(static_cast<std::size_t>(std::max(info.frames, 1)));
    SpriteArt& a = slots[static_cast<std::size_t>(frame)];
    a.drawn = frame_count_;
    if (a.made) return &a;
    const double scale = density_ * info.detail;
    const art::Image image = art_.render_frame(sprite, frame, scale);
    if (image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    a.pixels = upload(image.width, image.height, image.rgba.data());
    if (!a.pixels) return nullptr;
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
        const int w = whole(info.width * density_);
        const int h = whole(info.height * density_);
        // (A small image keeps them, to make its copies at other sizes from.)
        if (w > 0 && h > 0 && sized_copy(a, w, h) && !keeps_copies(a.width * a.height)) a.pixels.reset();
    }
    return &a;
}

const ImageTexture* TextureCache::own_pixels(SpriteArt& a) {
    if (a.pixels) return &a.pixels;
    const SpriteInfo& info = art_.sprites().info(a.sprite);
    const art::Image image = art_.render_frame(a.sprite, a.frame, density_ * info.detail);
    if (image.width != a.width || image.height != a.height ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return nullptr;
    a.pixels = upload(image.width, image.height, image.rgba.data());
    return a.pixels ? &a.pixels : nullptr;
}

SDL_Texture* TextureCache::sized_copy(SpriteArt& a, int width, int height) {
    if (SDL_Texture* t = a.sized_at(width, height)) return t;
    if (a.sized.size() >= sized_max_copies) return nullptr;
    const ImageTexture* own = own_pixels(a);
    if (!own) return nullptr;
    Texture t = stretched(*own, width, height);
    if (!t) return nullptr;
    a.sized.push_back({width, height, std::move(t)});
    return a.sized.back().texture.get();
}

}  // namespace plk
