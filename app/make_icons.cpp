// make_icons: renders the game's icon from its own art at each size the desktop asks for.
//   make_icons OUTPUT_DIR SIZE...             writes OUTPUT_DIR/SIZE.png for each SIZE
//   make_icons --maskable OUTPUT_DIR SIZE...  writes OUTPUT_DIR/maskable-SIZE.png: edge to edge,
//                                             for launchers that cut icons to their own shape
//   make_icons --ico FILE SIZE...             writes one Windows icon holding every SIZE (up to 256)
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
    return !img.rgba.empty() && stbi_write_png(path.string().c_str(), size, size, 4, img.rgba.data(), size * 4) != 0;
}

void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// An ICO file whose images are PNG-compressed, as Windows has read them since Vista: the
// header, one directory entry per size, then the PNGs.
bool write_ico(const std::filesystem::path& path, const std::vector<int>& sizes) {
    std::vector<std::string> pngs;
    for (const int size : sizes) {
        const plk::art::Image img = plk::art::render_icon(size);
        if (img.rgba.empty()) return false;
        std::string png;
        const auto append = [](void* to, void* data, int n) {
            static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(n));
        };
        if (!stbi_write_png_to_func(append, &png, size, size, 4, img.rgba.data(), size * 4)) return false;
        pngs.push_back(std::move(png));
    }
    std::string out;
    put16(out, 0);
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const unsigned side = sizes[i] >= 256 ? 0 : static_cast<unsigned>(sizes[i]);  // 0 means 256
        out += static_cast<char>(side);
        out += static_cast<char>(side);
        out += '\0';  // no palette
        out += '\0';
        put16(out, 1);   // colour planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(pngs[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const std::string& png : pngs) out += png;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool ico = mode == "--ico";
    const bool maskable = mode == "--maskable";
    const int first = ico || maskable ? 3 : 2;
    if (argc <= first) {
        std::cerr << "usage: make_icons [--maskable] OUTPUT_DIR SIZE...\n       make_icons --ico FILE SIZE...\n";
        return 2;
    }
    std::vector<int> sizes;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        const auto [end, err] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (err != std::errc{} || end != arg.data() + arg.size() || size < 16 || size > (ico ? 256 : 1024)) {
            std::cerr << "make_icons: bad size '" << arg << "'\n";
            return 2;
        }
        sizes.push_back(size);
    }
    const std::filesystem::path target = argv[first - 1];
    if (ico) {
        if (write_ico(target, sizes)) return 0;
        std::cerr << "make_icons: cannot write " << target.string() << "\n";
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    for (const int size : sizes) {
        const std::filesystem::path file =
            target / ((maskable ? "maskable-" : "") + std::to_string(size) + ".png");
        if (!write_icon(file, size, maskable)) {
            std::cerr << "make_icons: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
