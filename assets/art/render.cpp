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
    Raster r(info.width, info.height, density > 0 ? density : 1);
    if (info.frames > 0) frame = ((frame % info.frames) + info.frames) % info.frames;
    draw_recipe(r, s, frame);
    return r.to_image();
}

}  // namespace plk::art
