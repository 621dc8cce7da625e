#ifndef _WIN32
#include "runtime/sdl/fallback_faces.hpp"

#include <fontconfig/fontconfig.h>

#include <string_view>

#include "runtime/utf8.hpp"

namespace plk {
namespace {

bool drawable_file(std::string_view path) {
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(path.substr(dot + 1));
    // Lowered by hand for ASCII, so "Sans.TTF" passes as "ttf" whatever the locale.
    for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return ext == "ttf" || ext == "otf" || ext == "ttc";
}

// The face's file when the game can draw it: a TrueType or OpenType file with outlines, or for
// emoji one of colour pictures.
std::optional<FaceFile> drawable(FcPattern* font, bool colour_wanted = false) {
    FcBool outline = FcFalse, color = FcFalse;
    FcChar8* file = nullptr;
    int index = 0;
    const bool colour = FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color;
    if (colour != colour_wanted) return std::nullopt;
    if (!colour && (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)) return std::nullopt;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const std::string path(reinterpret_cast<const char*>(file));
    if (!drawable_file(path)) return std::nullopt;
    return FaceFile{path, index};
}

// The first face in fontconfig's order for `family` that truly covers `c` and can be drawn.
std::optional<FaceFile> covering(const char* family, char32_t c, bool colour) {
    std::optional<FaceFile> result;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (colour) {
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    } else {
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);  // as the game's own face
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult r = FcResultNoMatch;
    if (FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &r)) {
        for (int i = 0; i < set->nfont && !result; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, static_cast<FcChar32>(c)))
                continue;
            result = drawable(set->fonts[i], colour);
        }
        FcFontSetDestroy(set);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

FallbackFaces::FallbackFaces() : ready_(FcInit() == FcTrue) {}

FallbackFaces::~FallbackFaces() = default;  // fontconfig's caches live for the process

std::optional<FaceFile> FallbackFaces::face_for(char32_t c) {
    if (const auto it = found_.find(c); it != found_.end()) return it->second;
    std::optional<FaceFile> result;
    if (ready_) {
        // Emoji in colour where the system has such a face, as browsers show them; else in
        // outline, like every other character.
        if (emoji_picture(c)) result = covering("emoji", c, true);
        if (!result) result = covering("sans-serif", c, false);
    }
    found_.emplace(c, result);
    return result;
}

std::optional<FaceFile> FallbackFaces::face_named(const std::string& family) {
    if (!ready_) return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return std::nullopt;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult r = FcResultNoMatch;
    std::optional<FaceFile> result;
    // FcFontMatch gives the nearest face even when the family is not installed, so the result may
    // belong to another family.
    if (FcPattern* font = FcFontMatch(nullptr, pattern, &r)) {
        result = drawable(font);
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace plk
#endif
