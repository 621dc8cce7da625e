#pragma once
// Where the game's data (the font and its licence) lies: an override, then next to the
// executable as installed (../share/plinkora), then the data directory of the install prefix
// the build was configured for, then beside the executable as in the build tree
// (share/plinkora). A directory counts when it holds the font.
#include <filesystem>
#include <string>
#include <vector>

namespace plk {

inline constexpr const char* data_font_file = "fonts/Comfortaa-Bold.ttf";

// The candidates in order, for `executable` (its path) and an override (may be empty).
std::vector<std::filesystem::path> data_dir_candidates(const std::filesystem::path& executable,
                                                       const std::string& override_dir);
// The first candidate holding the font; empty when none does.
std::filesystem::path find_data_dir(const std::vector<std::filesystem::path>& candidates);

}  // namespace plk
