// make_icons: renders the game's icon from its own art at each size the desktop asks for.
//   make_icons OUTPUT_DIR SIZE...             writes OUTPUT_DIR/SIZE.png for each SIZE
//   make_icons --maskable OUTPUT_DIR SIZE...  writes OUTPUT_DIR/maskable-SIZE.png: edge to edge,
//                                             for launchers that cut icons to their own shape
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "assets/art/art.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace {

bool write_icon(const std::filesystem::path& path, int size, bool maskable) {
    const plk::art::Image img = maskable ? plk::art::render_maskable_icon(size) : plk::art::render_icon(size);
    return !img.rgba.empty() && stbi_write_png(path.c_str(), size, size, 4, img.rgba.data(), size * 4) != 0;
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
