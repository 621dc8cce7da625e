#include "runtime/sdl/texture_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace plk {

std::optional<ShelfPacker::Place> ShelfPacker::take(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
    for (auto it = free_.begin(); it != free_.end(); ++it)
        if (it->width == width && it->height == height) {
            const Place p = *it;
            free_.erase(it);
            ++in_use_;
            return p;
        }
    for (Shelf& s : shelves_)
        if (height <= s.height && height * 5 >= s.height * 4 && s.used + width <= width_) {
            const Place p{s.used, s.y, width, height};
            s.used += width;
            ++in_use_;
            return p;
        }
    if (top_ + height > height_) return std::nullopt;
    shelves_.push_back({top_, height, width});
    top_ += height;
    ++in_use_;
    return Place{0, shelves_.back().y, width, height};
}

void ShelfPacker::give_back(const Place& p) {
    if (in_use_ == 0) return;
    if (--in_use_ > 0) {
        free_.push_back(p);
        return;
    }
    shelves_.clear();
    free_.clear();
    top_ = 0;
}

bool TextureAtlas::takes(int width, int height) const {
    const int largest = page_size_ * 5 / 16;
    return width > 0 && height > 0 && width + 2 <= largest && height + 2 <= largest;
}

TexturePart TextureAtlas::put(int width, int height, const std::uint8_t* rgba) {
    if (!takes(width, height)) return {};
    const int w = width + 2, h = height + 2;
    std::size_t page = 0;
    std::optional<ShelfPacker::Place> place;
    for (; page < pages_.size() && !place; ++page) place = pages_[page].packer.take(w, h);
    if (place) {
        --page;
    } else {
        SDL_Texture* t = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, page_size_, page_size_);
        if (!t) return {};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        pages_.push_back({Texture(t), ShelfPacker(page_size_, page_size_)});
        page = pages_.size() - 1;
        place = pages_[page].packer.take(w, h);
        if (!place) return {};
    }
    // The image with its edge pixels repeated once all round.
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - 1, 0, height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - 1, 0, width - 1);
            std::memcpy(&framed[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4],
                        &rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(sx)) * 4],
                        4);
        }
    }
    std::vector<std::uint8_t> native(framed.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, framed.data(), w * 4, format_, native.data(), w * 4);
    const SDL_Rect at{place->x, place->y, w, h};
    Page& p = pages_[page];
    if (SDL_UpdateTexture(p.texture.get(), &at, native.data(), w * 4) != 0) {
        p.packer.give_back(*place);
        return {};
    }
    TexturePart part;
    part.texture = p.texture.get();
    part.rect = {place->x + 1, place->y + 1, width, height};
    part.page = static_cast<int>(page);
    part.generation = generation_;
    return part;
}

void TextureAtlas::release(const TexturePart& part) {
    if (part.page < 0 || part.generation != generation_ || static_cast<std::size_t>(part.page) >= pages_.size())
        return;
    Page& p = pages_[static_cast<std::size_t>(part.page)];
    // Its place is its part with the border round it.
    if (p.texture.get() == part.texture)
        p.packer.give_back({part.rect.x - 1, part.rect.y - 1, part.rect.w + 2, part.rect.h + 2});
}

void TextureAtlas::clear() {
    pages_.clear();
    ++generation_;
}

}  // namespace plk
