#pragma once
// The system's faces for characters that the game's own face lacks (other scripts, emoji),
// found through fontconfig, or on Windows in the order the system itself falls back: the faces
// its interface face links to, then every face installed (the registry's font links and font
// list). Only faces with outlines in a TrueType or OpenType file qualify, since those are what
// the game's rasteriser draws; colour bitmap faces do not.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#ifdef _WIN32
#include <filesystem>
#include <memory>
#include <vector>
#endif

#include "runtime/font.hpp"

namespace plk {

class FallbackFaces {
public:
    FallbackFaces();
#ifdef _WIN32
    // Trying `files` in order (names in `folders`, or full paths) instead of the system's.
    FallbackFaces(std::vector<std::filesystem::path> folders, std::vector<std::string> files);
    // The files the system falls back to, in its order, as the registry names them.
    static std::vector<std::string> system_font_files();
#endif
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
#ifdef _WIN32
    struct Loaded;
    Loaded* load(const std::string& file);
    std::vector<std::filesystem::path> folders_;
    std::vector<std::string> files_;
    std::unordered_map<std::string, std::unique_ptr<Loaded>> loaded_;
#endif
};

}  // namespace plk
