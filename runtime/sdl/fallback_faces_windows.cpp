#ifdef _WIN32
// Windows has no fontconfig; it has a known set of faces in its Fonts folder. They are tried in
// an order that favours bold sans faces like the game's own, script by script, and the first
// whose character map has the character is taken.
#include "runtime/sdl/fallback_faces.hpp"

#include <array>
#include <fstream>
#include <iterator>
#include <system_error>

#include <shlobj.h>
#include <windows.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace plk {
namespace {

// File names as Windows 10 and 11 ship them (Wine brings Tahoma).
constexpr std::array<const char*, 16> candidates = {
    "segoeuib.ttf",  // Latin, Greek, Cyrillic, Arabic, Hebrew, Armenian, Georgian
    "tahomabd.ttf",  "arialbd.ttf",
    "YuGothB.ttc",   // Japanese
    "msyhbd.ttc",    // Chinese
    "malgunbd.ttf",  // Korean
    "NirmalaB.ttf",  // the scripts of India
    "leelauib.ttf",  // Thai, Lao, Khmer
    "ebrimabd.ttf",  // African scripts
    "himalaya.ttf",  // Tibetan
    "mmrtextb.ttf",  // Myanmar
    "seguisym.ttf",  // symbols, and emoji in outline
    "segoeui.ttf",   "tahoma.ttf",    "arial.ttf",
    "seguihis.ttf",  // historic scripts
};

std::vector<std::filesystem::path> system_font_folders() {
    std::vector<std::filesystem::path> out;
    for (const KNOWNFOLDERID* id : {&FOLDERID_Fonts, &FOLDERID_LocalAppData}) {
        PWSTR dir = nullptr;
        if (::SHGetKnownFolderPath(*id, 0, nullptr, &dir) == S_OK) {
            std::filesystem::path p(dir);
            // Fonts a user installed for themselves only.
            if (id == &FOLDERID_LocalAppData) p = p / "Microsoft" / "Windows" / "Fonts";
            out.push_back(p);
        }
        ::CoTaskMemFree(dir);
    }
    return out;
}

}  // namespace

struct FallbackFaces::Loaded {
    std::string path;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

FallbackFaces::FallbackFaces() : FallbackFaces(system_font_folders()) {}

FallbackFaces::FallbackFaces(std::vector<std::filesystem::path> folders)
    : ready_(!folders.empty()), folders_(std::move(folders)) {}

FallbackFaces::~FallbackFaces() = default;

// The first face of `file` in the first folder that holds it, read once; null when there is none
// the rasteriser can read.
FallbackFaces::Loaded* FallbackFaces::load(const std::string& file) {
    if (const auto it = loaded_.find(file); it != loaded_.end()) return it->second.get();
    std::unique_ptr<Loaded> face;
    for (const auto& folder : folders_) {
        std::error_code ec;
        const std::filesystem::path p = folder / file;
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        std::ifstream in(p, std::ios::binary);
        auto f = std::make_unique<Loaded>();
        f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const int offset = f->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) continue;
        f->path = p.string();
        face = std::move(f);
        break;
    }
    return loaded_.emplace(file, std::move(face)).first->second.get();
}

std::optional<FaceFile> FallbackFaces::face_for(char32_t c) {
    if (const auto it = found_.find(c); it != found_.end()) return it->second;
    std::optional<FaceFile> result;
    for (const char* file : candidates) {
        if (!ready_) break;
        const Loaded* face = load(file);
        if (face && stbtt_FindGlyphIndex(&face->info, static_cast<int>(c)) != 0) {
            result = FaceFile{face->path, 0};
            break;
        }
    }
    found_.emplace(c, result);
    return result;
}

// Only the families the game asks for: its own face, if the player installed it, and a sans one.
std::optional<FaceFile> FallbackFaces::face_named(const std::string& family) {
    std::vector<const char*> files;
    if (family.starts_with("Comfortaa")) files = {"Comfortaa-Bold.ttf", "Comfortaa Bold.ttf"};
    else if (family.starts_with("sans-serif")) files = {"segoeuib.ttf", "arialbd.ttf", "tahomabd.ttf", "tahoma.ttf"};
    for (const char* file : files)
        if (const Loaded* face = load(file)) return FaceFile{face->path, 0};
    return std::nullopt;
}

}  // namespace plk
#endif
