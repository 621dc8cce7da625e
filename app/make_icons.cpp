// make_icons: renders the game's icon from its own art at each size the desktop asks for.
//   make_icons OUTPUT_DIR SIZE...   writes OUTPUT_DIR/SIZE.png for each SIZE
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
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The title's bubble: the game's glossy look, and round like an icon should be.
constexpr plk::Sprite icon_sprite = plk::Sprite::spr_bubble;

bool write_icon(const std::filesystem::path& path, int size) {
    const plk::SpriteInfo& info = plk::sprite_info(icon_sprite);
    const double extent = std::max(info.width, info.height);
    const plk::art::Image img = plk::art::render_frame(icon_sprite, 0, size / extent);
    if (img.width <= 0 || img.height <= 0) return false;
    // Centred on a transparent square of exactly `size` pixels.
    std::vector<unsigned char> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
    const int ox = (size - img.width) / 2, oy = (size - img.height) / 2;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
            for (int k = 0; k < 4; ++k)
                out[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(size) + static_cast<std::size_t>(tx)) * 4 + static_cast<std::size_t>(k)] =
                    img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(k)];
        }
    return stbi_write_png(path.c_str(), size, size, 4, out.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTPUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        const auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (err != std::errc{} || end != arg.data() + arg.size() || size < 16 || size > 1024) {
            std::cerr << "make_icons: bad size '" << arg << "'\n";
            return 2;
        }
        if (!write_icon(dir / (arg + ".png"), size)) {
            std::cerr << "make_icons: cannot write " << (dir / (arg + ".png")).string() << "\n";
            return 1;
        }
    }
    return 0;
}
