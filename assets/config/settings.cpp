/*
 * Starts from the defaults in `Settings`, lays `key = value` lines over them, and hashes the two
 * numeric settings into a build name. Bad input never stops a load: unknown keys, lines without
 * `=` and malformed numbers are skipped, and a repeated key takes its last usable value.
 */
#include "assets/config/settings.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "runtime/file_text.hpp"

namespace plk {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Writes `out` only when the whole text parses and fits T, so "60fps", an empty value or an
// overflow keeps the earlier value.
template <class T>
void number(std::string_view text, T& out) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc{} && end == text.data() + text.size()) out = v;
}

}  // namespace

Settings load_settings(const std::string& override_file) {
    Settings s;
    if (override_file.empty()) return s;
    const std::string text = read_file_text(override_file).value_or("");
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the text's size; `at` then passes it and the loop
        // stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view l = trim(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (l.empty() || l.front() == '#') continue;
        // Only the first `=` splits, so a value may itself contain one.
        const auto eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = trim(l.substr(0, eq)), value = trim(l.substr(eq + 1));
        if (key == "scene_speed") number(value, s.scene_speed);
        else if (key == "game_id") number(value, s.game_id);
        else if (key == "store_url") s.store_url = value;
        else if (key == "ad_unit") s.ad_unit = value;
        else if (key == "board_android") s.board_android = value;
        else if (key == "board_ios") s.board_ios = value;
        else if (key == "credit_main") s.credit_main = value;
        else if (key == "credit_additional") s.credit_additional = value;
        else if (key == "score_server") s.score_server = value;
    }
    // Zero is refused as a speed but accepted as a game_id.
    if (s.scene_speed <= 0) s.scene_speed = 60;
    if (s.game_id < 0) s.game_id = Settings{}.game_id;
    return s;
}

std::string build_identity(const Settings& s) {
    // A digest rather than the values themselves: the game identifier keys the save file.
    std::uint64_t h = 14695981039346656037ull;
    // With the defaults this hashes "60/48151623" by 64-bit FNV-1a; changing the format changes
    // every identity.
    const std::string key = std::to_string(s.scene_speed) + "/" + std::to_string(s.game_id);
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // Sixteen digits, highest first with leading zeros kept, so the first 12 always exist.
    for (int i = 60; i >= 0; i -= 4) hex.push_back(digits[(h >> i) & 15]);
    return std::string("plinkora-") + PLINKORA_VERSION + "-" + hex.substr(0, 12);
}

}  // namespace plk
