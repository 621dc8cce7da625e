#include "runtime/sdl/texture_atlas.hpp"

#include <algorithm>
#include <cstring>

namespace plk {

std::optional<ShelfPacker::Place> ShelfPacker::take_on(Shelf& s, int width, int height, int page_width) {
    for (auto it = s.free.begin(); it != s.free.end(); ++it)
        if (it->width >= width) {
            const Place p{it->x, s.y, width, height};
            it->x += width;
            it->width -= width;
            if (it->width == 0) s.free.erase(it);
            ++s.live;
            return p;
        }
    if (s.used + width > page_width) return std::nullopt;
    const Place p{s.used, s.y, width, height};
    s.used += width;
    ++s.live;
    return p;
}

std::optional<ShelfPacker::Place> ShelfPacker::take(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) return std::nullopt;
    std::optional<Place> p;
    // A shelf in use takes rectangles nearly as high as itself; an empty one any no higher.
    for (Shelf& s : shelves_)
        if (s.live > 0 && height <= s.height && height * 5 >= s.height * 4 && (p = take_on(s, width, height, width_)))
            break;
    if (!p)
        for (Shelf& s : shelves_)
            if (s.live == 0 && height <= s.height && (p = take_on(s, width, height, width_))) break;
    if (!p && top_ + height <= height_) {
        shelves_.push_back({top_, height, 0, 0, {}});
        top_ += height;
        p = take_on(shelves_.back(), width, height, width_);
    }
    if (p) ++in_use_;
    return p;
}

void ShelfPacker::give_back(const Place& p) {
    const auto shelf = std::find_if(shelves_.begin(), shelves_.end(), [&](const Shelf& s) {
        return s.y == p.y && p.height <= s.height && p.x >= 0 && p.x + p.width <= s.used && s.live > 0;
    });
    if (shelf == shelves_.end()) return;
    Shelf& s = *shelf;
    --in_use_;
    if (--s.live == 0) {
        s.used = 0;
        s.free.clear();
    } else {
        // Kept in order and merged with its neighbours, so that a wider image fits the stretch.
        auto at = std::lower_bound(s.free.begin(), s.free.end(), p.x, [](const Span& a, int x) { return a.x < x; });
        at = s.free.insert(at, {p.x, p.width});
        if (at + 1 != s.free.end() && at->x + at->width == (at + 1)->x) {
            at->width += (at + 1)->width;
            s.free.erase(at + 1);
        }
        if (at != s.free.begin() && (at - 1)->x + (at - 1)->width == at->x) {
            (at - 1)->width += at->width;
            at = s.free.erase(at) - 1;
        }
        if (at->x + at->width == s.used) {
            s.used = at->x;
            s.free.erase(at);
        }
    }
    while (!shelves_.empty() && shelves_.back().live == 0) {
        top_ = shelves_.back().y;
        shelves_.pop_back();
    }
}

bool TextureAtlas::takes(int width, int height) const {
    // With pages of 1024 this is 320, border included, so an image side may be 318 at most.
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
        Page& p = pages_[page];
        if (!p.texture) {
            // Emptied and let go: made again.
            p.texture = make_page();
            if (!p.texture) {
                p.packer.give_back(*place);
                return {};
            }
        }
    } else {
        Texture t = make_page();
        if (!t) return {};
        pages_.push_back({std::move(t), ShelfPacker(page_size_, page_size_)});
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
    if (p.texture.get() != part.texture) return;
    p.packer.give_back({part.rect.x - 1, part.rect.y - 1, part.rect.w + 2, part.rect.h + 2});
    if (p.packer.in_use() == 0) p.texture.reset();
}

Texture TextureAtlas::make_page() {
    Texture t(SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, page_size_, page_size_));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

void TextureAtlas::clear() {
    pages_.clear();
    ++generation_;
}

}  // namespace plk
