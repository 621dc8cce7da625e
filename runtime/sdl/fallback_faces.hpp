#pragma once
// The system's faces for characters that the game's own face lacks (other scripts, emoji),
// found through fontconfig. Only faces with outlines in a TrueType or OpenType file qualify,
// since those are what the game's rasteriser draws; colour bitmap faces do not.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "runtime/font.hpp"

namespace plk {

class FallbackFaces {
public:
    FallbackFaces();
    ~FallbackFaces();
    FallbackFaces(const FallbackFaces&) = delete;
    FallbackFaces& operator=(const FallbackFaces&) = delete;

    // The system's first face, in fontconfig's order for a sans face, that covers `c`.
    std::optional<FaceFile> face_for(char32_t c);
    // A face that fontconfig offers for `family` (any style), if it is one the game can draw.
    std::optional<FaceFile> face_named(const std::string& family);

private:
    std::unordered_map<char32_t, std::optional<FaceFile>> found_;
    bool ready_ = false;
};

}  // namespace plk
