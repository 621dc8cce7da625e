#include "scores/save.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "game/game.hpp"
#include "runtime/settings_store.hpp"
#include "scores/scrambler.hpp"

namespace plk {
namespace {

constexpr std::string_view check_section = "check";
constexpr std::string_view hscore_section = "hscore";
// Earlier versions kept the sound toggle's choice here; it is no longer read, and a save of the
// table leaves it out.
constexpr std::string_view retired_sound_section = "sound";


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

std::filesystem::path save_path(Game& g) { return g.settings_path(); }

// Only a file that is written anyway loses what earlier versions kept: a launch that only reads
// leaves the file as it found it.
void leave_out_retired(SettingsFile& f) {
    if (f.dirty()) f.clear_section(retired_sound_section);
}

// A failed save is silent: the game goes on with the table in memory.
void close_file(Game& g, SettingsFile& f) {
    leave_out_retired(f);
    const bool wrote = f.dirty();
    if (f.close() && wrote) g.services().saved();
}

void write_cell(SettingsFile& f, const CellKeys& keys, std::string_view text, std::string_view key) {
    f.write_string(hscore_section, keys.scrambled, EncDecVIGE(text, key, 1));
    f.write_string(hscore_section, keys.plain, text);
}

void set_default_table(GameState& st) {
    for (std::size_t r = 0; r < 10; ++r)
        for (std::size_t c = 0; c < 2; ++c) st.g_HighScoreTable[r][c] = cell_default(r, c);
}

// The file's table with the agreement test: a cell whose copies disagree (a hand-edited or
// damaged file) is not trusted; it goes back to its default, and both its keys are rewritten.
HighScoreTable read_table(SettingsFile& f, std::string_view key) {
    HighScoreTable t;
    for (std::size_t r = 0; r < 10; ++r) {
        for (std::size_t c = 0; c < 2; ++c) {
            const CellKeys keys = cell_keys(r, c);
            const std::string d = cell_default(r, c);
            const std::string plain = f.read_string(hscore_section, keys.plain, d);
            const std::string scrambled = f.read_string(hscore_section, keys.scrambled, d);
            t[r][c] = plain;
            if (EncDecVIGE(scrambled, key, 0) != plain) {
                t[r][c] = d;
                write_cell(f, keys, d, key);
            }
        }
    }
    return t;
}

// Another copy of the game saved since this one last read the file: what the file holds now,
// with the entries this launch made since added to it.
void merge_stored(GameState& st, const HighScoreTable& in_file) {
    std::vector<std::array<std::string, 2>> base(st.stored_table.begin(), st.stored_table.end());
    std::vector<std::array<std::string, 2>> added;
    for (const auto& row : st.g_HighScoreTable) {
        const auto same = std::find(base.begin(), base.end(), row);
        if (same != base.end()) base.erase(same);
        else added.push_back(row);
    }
    HighScoreList list = highscore_list(in_file);
    for (const auto& row : added) list.add(row[0], score_value(row[1]));
    set_rows(st.g_HighScoreTable, list);
}

void say_once(Game& g, const std::string& line) {
    if (!line.empty() && g.st.said.insert(line).second) g.services().notice(line);
}

const char* what_is_wrong(ReadStatus s) {
    switch (s) {
        case ReadStatus::too_large: return "is too large to be a high-score file";
        case ReadStatus::transient: return "cannot be read just now";
        default: return "cannot be read";
    }
}

// The table into the file, through the one locked update that every writer of the file uses:
// the rest of the file (the queue of runs for a score server, say) stays as it is now.
// `merge`: keep what another copy saved meanwhile (not on a first run, which begins the table
// anew). `held`: the lock, when the caller has it already.
void save_table(Game& g, const std::filesystem::path& path, bool merge, const SettingsLock* held = nullptr) {
    GameState& st = g.st;
    const std::string key = scramble_key(g);
    const SettingsMerge write = [&](SettingsFile& f) {
        if (f.read_status() == ReadStatus::ok && merge) {
            const HighScoreTable in_file = read_table(f, key);
            if (in_file != st.stored_table) merge_stored(st, in_file);
        }
        for (std::size_t r = 0; r < 10; ++r)
            for (std::size_t c = 0; c < 2; ++c) write_cell(f, cell_keys(r, c), st.g_HighScoreTable[r][c], key);
        leave_out_retired(f);
    };
    const SettingsUpdate u = held != nullptr ? update_settings(*held, path, st.file_ops, write)
                                             : update_settings(path, st.file_ops, write);
    say_once(g, u.lock_found);
    // Never written over what could not be read: the table stays in memory.
    if (u.outcome == SettingsUpdate::Outcome::not_read)
        say_once(g, "the high-score file " + path.string() + " " + what_is_wrong(u.read) +
                        "; the new table is kept until the next save");
    // After the rename the file holds this table, whatever the directory's sync said.
    if (u.written()) st.stored_table = st.g_HighScoreTable;
    if (u.written() && u.durable) g.services().saved();
}

// A stored file that cannot be read, for good, goes aside under a name that says so, so that a
// fresh table can begin without destroying it. The path it went to; empty when it could not go.
std::filesystem::path keep_aside(Game& g, const std::filesystem::path& path) {
    FileOps& ops = g.st.file_ops != nullptr ? *g.st.file_ops : default_file_ops();
    for (int n = 1; n <= 99; ++n) {
        std::filesystem::path kept = path;
        kept += n == 1 ? std::string(".unreadable") : ".unreadable-" + std::to_string(n);
        if (ops.move_aside(path, kept)) return kept;
    }
    return {};
}

void saves_off(Game& g, const std::string& why) {
    g.st.saves_off = true;
    g.services().notice(why + "; playing without saving");
}

}  // namespace

namespace {

// The file's part of the boot: the stored table, or a first file, or, when the stored file cannot
// be read, its keeping aside or a launch that saves nothing.
void open_table(Game& g) {
    GameState& st = g.st;
    const std::filesystem::path path = save_path(g);
    // No save area: the platform has said so; nothing is read or written anywhere else.
    st.saves_off = path.empty();
    if (st.saves_off) return;

    // One launch's look at the file, and its first write, at a time among the copies of the game.
    const SettingsLock lock(path, st.file_ops);
    say_once(g, lock.found());
    std::optional<SettingsFile> f(std::in_place, path, st.file_ops);
    const ReadStatus found = f->read_status();
    // It may read at the next launch: this one leaves it as it is.
    if (found == ReadStatus::transient) return saves_off(g, "the high-score file " + path.string() + " " + what_is_wrong(found));
    if (found == ReadStatus::too_large || found == ReadStatus::unreadable) {
        const std::filesystem::path kept = keep_aside(g, path);
        if (kept.empty())
            return saves_off(g, "the high-score file " + path.string() + " " + what_is_wrong(found) +
                                    " and cannot be moved aside");
        g.services().notice("the high-score file " + path.string() + " " + what_is_wrong(found) + "; kept as " +
                            kept.string() + ", and a new table begins");
        f.emplace(path, st.file_ops);
    }
    // Only a missing `init` or a -1 means a first run; one that is there but does not read as a
    // number is damage, and the table's own agreement test deals with the rest of the file.
    const bool first_run = !f->has(check_section, "init") || f->read_real(check_section, "init", 0) == -1;
    const double now = g.services().now();
    if (first_run) {
        f->write_real(check_section, "init", 1);
        f->write_real(check_section, "date", now);
        close_file(g, *f);
        save_table(g, path, false, &lock);
    } else {
        close_file(g, *f);  // only read: writes nothing
        f.reset();
        LoadHighScore(g);
    }
}

}  // namespace

void SaveInit(Game& g) {
    GameState& st = g.st;
    st.g_DefaultHSName = "None";
    g.services().set_double_click_emulation(false);
    st.g_HighScoreShowInsert = HighScoreMode::show;
    st.SAVE_NAME = save_name;
    // The default table stands until the file gives another.
    set_default_table(st);
    st.stored_table = st.g_HighScoreTable;
    open_table(g);
    const Os os = g.services().os();
    if (os == Os::android || os == Os::ios) g.services().ads_init(g.settings.ad_unit);
}

void SaveHighScore(Game& g) {
    const std::filesystem::path path = save_path(g);
    if (g.st.saves_off || path.empty()) return;
    // Another copy stuck in its save makes this one fail, silently.
    save_table(g, path, true);
}

void LoadHighScore(Game& g) {
    const std::filesystem::path path = save_path(g);
    if (path.empty()) return;
    SettingsFile f(path, g.st.file_ops);
    const ReadStatus found = f.read_status();
    if (found != ReadStatus::ok && found != ReadStatus::absent)
        return saves_off(g, "the high-score file " + path.string() + " " + what_is_wrong(found));
    g.st.g_HighScoreTable = read_table(f, scramble_key(g));
    g.st.stored_table = g.st.g_HighScoreTable;
    close_file(g, f);
}

}  // namespace plk
