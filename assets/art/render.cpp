// Rasterises a sprite frame at a pixel density by running its recipe.
#include "assets/art/recipes.hpp"
#include "assets/art/text.hpp"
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

// Drawn in bands of rows: a full-field image at a high density would otherwise hold 16 bytes
// a pixel while it is made. The recipe runs once a band; only its shapes that reach the band
// touch pixels, and its texts are rasterised once for all the bands.
class FrameBands final : public FrameMaker {
public:
    FrameBands(Sprite s, int frame, double density)
        : sprite_(s), info_(sprite_info(s)), density_(density > 0 ? density : 1) {
        frame_ = info_.frames > 0 ? ((frame % info_.frames) + info_.frames) % info_.frames : frame;
        const Raster whole(info_.width, info_.height, density_, 0, 0);
        constexpr int band_pixels = 1 << 16;
        rows_ = std::max(16, band_pixels / whole.width());
        out_.width = whole.width();
        out_.height = whole.height();
        out_.rgba.reserve(static_cast<std::size_t>(out_.width) * static_cast<std::size_t>(out_.height) * 4);
    }

    bool step() override {
        if (row_ < out_.height) {
            const TextMaskScope use(texts_);
            Raster band(info_.width, info_.height, density_, row_, rows_);
            draw_recipe(band, sprite_, frame_);
            const Image part = band.to_image();
            out_.rgba.insert(out_.rgba.end(), part.rgba.begin(), part.rgba.end());
            row_ += rows_;
        }
        return row_ >= out_.height;
    }
    Image take() override { return std::move(out_); }

private:
    Sprite sprite_;
    const SpriteInfo& info_;
    double density_;
    int frame_ = 0;
    int rows_ = 16, row_ = 0;
    TextMasks texts_;
    Image out_;
};

std::unique_ptr<FrameMaker> frame_maker(Sprite s, int frame, double density) {
    return std::make_unique<FrameBands>(s, frame, density);
}

Image render_frame(Sprite s, int frame, double density) {
    FrameBands bands(s, frame, density);
    while (!bands.step()) {
    }
    return bands.take();
}

}  // namespace plk::art
