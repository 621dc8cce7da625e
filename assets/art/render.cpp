// Rasterises a sprite frame at a pixel density by running its recipe.
#include "assets/art/recipes.hpp"
#include "runtime/sprite.hpp"

namespace plk::art {

void draw_recipe(Raster& r, Sprite s, int frame) {
    if (draw_bubble_family(r, s, frame) || draw_bomb_family(r, s, frame) || draw_button_family(r, s, frame) ||
        draw_screen_family(r, s, frame) || draw_panel_family(r, s, frame))
        return;
    if (s == Sprite::spr_tutorial) return draw_tutorial_page(r, frame);
    draw_strip_frame(r, s, frame);
}

void place(Raster& r, Sprite s, int frame, float x, float y, float scale) {
    const SpriteInfo& info = sprite_info(s);
    const Raster::Transform saved = r.transform();
    r.push(x - static_cast<float>(info.xorigin) * scale, y - static_cast<float>(info.yorigin) * scale, scale);
    draw_recipe(r, s, frame);
    r.set_transform(saved);
}

Image render_frame(Sprite s, int frame, double density) {
    const SpriteInfo& info = sprite_info(s);
    if (density <= 0) density = 1;
    if (info.frames > 0) frame = ((frame % info.frames) + info.frames) % info.frames;
    const Raster whole(info.width, info.height, density, 0, 0);
    // Drawn in bands of rows: a full-field image at a high density would otherwise hold
    // 16 bytes a pixel while it is made. The recipe runs once a band; only its shapes that
    // reach the band touch pixels.
    constexpr int band_pixels = 1 << 16;
    const int rows = std::max(16, band_pixels / whole.width());
    Image out;
    out.width = whole.width();
    out.height = whole.height();
    out.rgba.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int row = 0; row < out.height; row += rows) {
        Raster band(info.width, info.height, density, row, rows);
        draw_recipe(band, s, frame);
        const Image part = band.to_image();
        out.rgba.insert(out.rgba.end(), part.rgba.begin(), part.rgba.end());
    }
    return out;
}

}  // namespace plk::art
