// The game's icon: the title's bubble, the game's glossy look, round as an icon should be.
#include <algorithm>

#include "assets/art/art.hpp"
#include "runtime/sprite.hpp"

namespace plk::art {

Image render_icon(int size) {
    constexpr Sprite icon_sprite = Sprite::spr_bubble;
    Image out;
    if (size <= 0) return out;
    const SpriteInfo& info = sprite_info(icon_sprite);
    const Image img = render_frame(icon_sprite, 0, size / std::max(info.width, info.height));
    out.width = out.height = size;
    out.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    // Centred on a transparent square of exactly `size` pixels.
    const int ox = (size - img.width) / 2, oy = (size - img.height) / 2;
    for (int y = 0; y < img.height; ++y) {
        const int ty = y + oy;
        if (ty < 0 || ty >= size) continue;
        for (int x = 0; x < img.width; ++x) {
            const int tx = x + ox;
            if (tx < 0 || tx >= size) continue;
            const auto* from = &img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
            std::copy(from, from + 4, &out.rgba[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(size) + static_cast<std::size_t>(tx)) * 4]);
        }
    }
    return out;
}

Image render_maskable_icon(int size) {
    Image out;
    if (size <= 0) return out;
    const Image sea = render_frame(Sprite::spr_tittle_background, 0, size / 480.0);
    // The bubble at 62% of the square: within the middle 80% circle with room to spare.
    const Image bubble = render_icon(static_cast<int>(size * 0.62));
    out.width = out.height = size;
    out.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const auto at = [](int x, int y, int w) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    };
    const int top = std::max(0, (sea.height - size) / 2);  // the middle square of the sea
    for (int y = 0; y < size && y + top < sea.height; ++y)
        for (int x = 0; x < size && x < sea.width; ++x)
            std::copy_n(&sea.rgba[at(x, y + top, sea.width)], 3, &out.rgba[at(x, y, size)]);
    // The bubble's straight alpha over the opaque sea.
    const int o = (size - bubble.width) / 2;
    for (int y = 0; y < bubble.height; ++y)
        for (int x = 0; x < bubble.width; ++x) {
            const std::uint8_t* s = &bubble.rgba[at(x, y, bubble.width)];
            std::uint8_t* d = &out.rgba[at(x + o, y + o, size)];
            const double a = s[3] / 255.0;
            for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(s[k] * a + d[k] * (1 - a) + 0.5);
        }
    return out;
}

}  // namespace plk::art
