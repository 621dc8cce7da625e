#include "scores/save.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "game/game.hpp"
#include "runtime/settings_store.hpp"
#include "scores/scrambler.hpp"

namespace plk {
namespace {

constexpr std::string_view check_section = "check";
constexpr std::string_view hscore_section = "hscore";

// The two cells of a row: the name (column 0) and the score text (column 1), each under a
// scrambled key (`name0`r) and a plain key (`name1`r).
struct CellKeys {
    std::string scrambled, plain;
};

CellKeys cell_keys(std::size_t row, std::size_t column) {
    const std::string stem = column == 0 ? "name" : "score";
    const std::string r = std::to_string(row);
    return {stem + "0" + r, stem + "1" + r};
}

std::string cell_default(std::size_t row, std::size_t column) {
    return std::string(column == 0 ? default_hs_name : default_hs_scores[row]);
}

// The scrambler's key: the decimal text of the build's game identifier.
std::string scramble_key(Game& g) { return std::to_string(g.services().game_id()); }

std::filesystem::path save_path(Game& g) { return g.services().save_dir() / g.st.SAVE_NAME; }

// A failed save is silent: the game goes on with the table in memory.
void close_file(Game& g, SettingsFile& f) {
    const bool wrote = f.dirty();
    if (f.close() && wrote) g.services().saved();
}

void write_cell(SettingsFile& f, const CellKeys& keys, std::string_view text, std::string_view key) {
    f.write_string(hscore_section, keys.scrambled, EncDecVIGE(text, key, 1));
    f.write_string(hscore_section, keys.plain, text);
}

// Rows go in from the bottom up: the list puts an entry above those of equal value, so equal
// scores keep the order the file gave them instead of swapping at every launch.
void fill_list(GameState& st) {
    st.highscores.clear();
    for (auto row = st.g_HighScoreTable.rbegin(); row != st.g_HighScoreTable.rend(); ++row)
        st.highscores.add((*row)[0], score_value((*row)[1]));
}

}  // namespace

double score_value(std::string_view text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return 0;
    return v;
}

std::string score_text(double value) {
    if (std::abs(value) < 1e15 && value == std::floor(value))
        return std::to_string(static_cast<std::int64_t>(value));
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : "0";
}

void SaveInit(Game& g) {
    GameState& st = g.st;
    st.g_DefaultHSName = "None";
    g.services().set_double_click_emulation(false);
    st.g_HighScoreShowInsert = 0;
    st.SAVE_NAME = "Plinkora.ini";
    SettingsFile f(save_path(g), g.st.file_ops);
    // Only a missing `init` or a -1 means a first run; one that is there but does not read as a
    // number is damage, and the table's own agreement test deals with the rest of the file.
    const bool first_run = !f.has(check_section, "init") || f.read_real(check_section, "init", 0) == -1;
    const double now = g.services().now();
    if (first_run) {
        for (std::size_t r = 0; r < 10; ++r)
            for (std::size_t c = 0; c < 2; ++c) st.g_HighScoreTable[r][c] = cell_default(r, c);
        fill_list(st);
        f.write_real(check_section, "init", 1);
        f.write_real(check_section, "date", now);
        close_file(g, f);
        SaveHighScore(g);
    } else {
        close_file(g, f);  // only read: writes nothing
        LoadHighScore(g);
    }
    const Os os = g.services().os();
    if (os == Os::android || os == Os::ios) g.services().ads_init(g.settings.ad_unit);
}

void SaveHighScore(Game& g) {
    SettingsFile f(save_path(g), g.st.file_ops);
    const std::string key = scramble_key(g);
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t c = 0; c < 2; ++c) write_cell(f, cell_keys(r, c), g.st.g_HighScoreTable[r][c], key);
    close_file(g, f);
}

void LoadHighScore(Game& g) {
    SettingsFile f(save_path(g), g.st.file_ops);
    const std::string key = scramble_key(g);
    for (std::size_t r = 0; r < 10; ++r) {
        for (std::size_t c = 0; c < 2; ++c) {
            const CellKeys keys = cell_keys(r, c);
            const std::string d = cell_default(r, c);
            const std::string plain = f.read_string(hscore_section, keys.plain, d);
            const std::string scrambled = f.read_string(hscore_section, keys.scrambled, d);
            std::string& cell = g.st.g_HighScoreTable[r][c];
            cell = plain;
            // Copies that disagree mean a hand-edited or damaged file: the cell is not trusted.
            if (EncDecVIGE(scrambled, key, 0) != plain) {
                cell = d;
                write_cell(f, keys, d, key);
            }
        }
    }
    close_file(g, f);
    fill_list(g.st);
}

}  // namespace plk
