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

}  // namespace plk::art
