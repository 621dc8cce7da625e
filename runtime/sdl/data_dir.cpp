#include "runtime/sdl/data_dir.hpp"

#include <system_error>

namespace plk {

std::vector<std::filesystem::path> data_dir_candidates(const std::filesystem::path& executable,
                                                       const std::string& override_dir) {
    std::vector<std::filesystem::path> out;
    if (!override_dir.empty()) out.emplace_back(override_dir);
    if (!executable.empty()) out.push_back((executable.parent_path() / ".." / "share" / "plinkora").lexically_normal());
    out.emplace_back(PLINKORA_DATA_DIR);
    // The build tree keeps its data beside the executable; no path of the build tree is
    // compiled in, so an installed binary never reads from one.
    if (!executable.empty()) out.push_back((executable.parent_path() / "share" / "plinkora").lexically_normal());
    return out;
}

std::filesystem::path find_data_dir(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& dir : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / data_font_file, ec)) return dir.lexically_normal();
    }
    return {};
}

}  // namespace plk
