/*
 * Makes a directory under a random name and lets the creation itself decide whether the name was
 * free, so nothing can slip in between a check and the making.
 */
#include "runtime/temp_dir.hpp"

#include <random>
#include <string>
#include <system_error>

namespace plk {

std::filesystem::path make_unique_dir(const std::filesystem::path& base, std::string_view prefix) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device entropy;
    std::mt19937_64 pick((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        name += '-';
        for (int i = 0; i < 12; ++i) name += digits[pick() % 36];
        const std::filesystem::path dir = base / name;
        std::error_code ec;
        // create_directory reports false for a name that already exists: try another.
        if (std::filesystem::create_directory(dir, ec) && !ec) return dir;
        // Any other error, such as a base that does not exist, would meet every name alike, so the
        // search ends here.
        if (ec && ec != std::errc::file_exists) return {};
    }
    return {};
}

}  // namespace plk
