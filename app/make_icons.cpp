// make_icons: renders the game's icon from its own art at each size the desktop asks for.
//   make_icons OUTPUT_DIR SIZE...             writes OUTPUT_DIR/SIZE.png for each SIZE
//   make_icons --maskable OUTPUT_DIR SIZE...  writes OUTPUT_DIR/maskable-SIZE.png: the bubble on
//                                             the title's sea, edge to edge, for launchers that
//                                             cut icons to their own shape
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "assets/art/art.hpp"
#include "runtime/sprite.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace {

// The title's bubble: the game's glossy look, and round like an icon should be.
constexpr plk::Sprite icon_sprite = plk::Sprite::spr_bubble;

using Pixels = std::vector<unsigned char>;

std::size_t at(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

// Straight-alpha `src` over `dst` (size x size), centred.
void paint_centred(Pixels& dst, int size, const plk::art::Image& src) {
    const int ox = (size - src.width) / 2, oy = (size - src.height) / 2;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
            const unsigned char* s = &src.rgba[at(x, y, src.width)];
            unsigned char* d = &dst[at(tx, ty, size)];
            const double sa = s[3] / 255.0, da = d[3] / 255.0;
            const double oa = sa + da * (1 - sa);
            for (int k = 0; k < 3; ++k)
                d[k] = static_cast<unsigned char>(oa > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / oa + 0.5 : 0);
            d[3] = static_cast<unsigned char>(oa * 255 + 0.5);
        }
}

plk::art::Image bubble(double pixels) {
    const plk::SpriteInfo& info = plk::sprite_info(icon_sprite);
    return plk::art::render_frame(icon_sprite, 0, pixels / std::max(info.width, info.height));
}

// The bubble alone on a transparent square of exactly `size` pixels.
Pixels plain_icon(int size) {
    Pixels out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    paint_centred(out, size, bubble(size));
    return out;
}

// A launcher may cut a maskable icon to any shape inside its middle 80% circle: the sea fills
// the square, and the bubble keeps well inside that circle.
Pixels maskable_icon(int size) {
    const plk::art::Image sea = plk::art::render_frame(plk::Sprite::spr_tittle_background, 0, size / 480.0);
    Pixels out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    const int top = std::max(0, (sea.height - size) / 2);  // the middle square of the sea
    for (int y = 0; y < size && y + top < sea.height; ++y)
        for (int x = 0; x < size && x < sea.width; ++x)
            for (int k = 0; k < 3; ++k) out[at(x, y, size) + static_cast<std::size_t>(k)] = sea.rgba[at(x, y + top, sea.width) + static_cast<std::size_t>(k)];
    paint_centred(out, size, bubble(size * 0.62));
    return out;
}

bool write_icon(const std::filesystem::path& path, int size, bool maskable) {
    const Pixels px = maskable ? maskable_icon(size) : plain_icon(size);
    return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
    if (maskable) ++first;
    if (argc < first + 2) {
        std::cerr << "usage: make_icons [--maskable] OUTPUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path dir = argv[first];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = first + 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        const auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (err != std::errc{} || end != arg.data() + arg.size() || size < 16 || size > 1024) {
            std::cerr << "make_icons: bad size '" << arg << "'\n";
            return 2;
        }
        const std::filesystem::path file = dir / ((maskable ? "maskable-" : "") + arg + ".png");
        if (!write_icon(file, size, maskable)) {
            std::cerr << "make_icons: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
