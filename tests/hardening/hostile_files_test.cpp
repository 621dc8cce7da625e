// Torn and hostile settings files at launch: no crash, no hang, every cell that cannot be
// trusted back at its default through the agreement test, every intact cell kept.
#include <sys/stat.h>

#include <random>

#include "tests/hardening/child_process.hpp"
#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

using namespace std::string_literals;

// Offsets of one `key=value` line in a file's text. In "\nname03=ab\n" the key name03 gives 1, 10
// and 11.
struct KeySpan {
    std::size_t line_start, value_end, line_end;  // value_end: the line break's offset
};

// The line break in the search keeps a key from matching inside another line. The key must
// therefore be present and not on the very first line, since a failed search is not detected.
KeySpan span_of(const std::string& text, const std::string& key) {
    const std::size_t start = text.find("\n" + key + "=") + 1;
    const std::size_t end = text.find('\n', start);
    return {start, end, end + 1};
}

// Every cell is stored twice, and the two copies must agree to be believed. Row 3 gives name03 and
// name13 for its name, score03 and score13 for its score. The row must be a single digit.
std::pair<std::string, std::string> keys_of(std::size_t r, std::size_t c) {
    const std::string stem = c == 0 ? "name" : "score";
    return {stem + "0" + std::to_string(r), stem + "1" + std::to_string(r)};
}

// Each test starts from a file written by the game's own save and damages copies of its bytes.
class HostileFiles : public SaveDirTest {
protected:
    // No cell here equals its default, so a cell's value alone tells whether it was kept or reset.
    const Table mine = custom_table("Kept");

    void SetUp() override {
        // The base class goes first, because storing the table needs its directory.
        SaveDirTest::SetUp();
        store_table(dir, mine);
        good = slurp(file);
    }

    std::string good;
};

TEST_F(HostileFiles, ATornTailAtEveryOffsetResetsOnlyTheCellsItTouched) {
    ASSERT_LT(good.size(), settings_max_line_bytes) << "a tail of spaces is one line that the reader keeps";
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    enum class Tail { cut, zeros, spaces, random };
    // One game whose boot routine runs again for each file: it refills the whole table and list.
    auto sim = boot(dir);
    Game& g = sim->game();
    for (const Tail tail : {Tail::cut, Tail::zeros, Tail::spaces, Tail::random}) {
        // The cut runs from 0, where nothing of the file is left, to its full size, where it is
        // intact. Apart from the plain cut, every tail fills the file back up to its old length.
        for (std::size_t cut = 0; cut <= good.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "tail " << static_cast<int>(tail) << " from " << cut);
            std::string text = good.substr(0, cut);
            const std::size_t rest = good.size() - cut;
            if (tail == Tail::zeros) text += std::string(rest, '\0');
            if (tail == Tail::spaces) text += std::string(rest, ' ');
            if (tail == Tail::random)
                for (std::size_t i = 0; i < rest; ++i) text += static_cast<char>(rng() & 0xFF);
            spit(file, text);
            SaveInit(g);
            // This refers to the live table, which the second SaveInit below fills again, hence
            // the copy taken before it.
            const Table& t = g.st.g_HighScoreTable;
            for (std::size_t r = 0; r < 10; ++r) {
                for (std::size_t c = 0; c < 2; ++c) {
                    const auto [k0, k1] = keys_of(r, c);
                    // The spans are measured in the undamaged text, so they can be compared
                    // directly with `cut`.
                    const KeySpan a = span_of(good, k0), b = span_of(good, k1);
                    const std::string& cell = t[r][c];
                    const std::string d = cell_default(r, c);
                    // Trailing spaces are trimmed, so a value cut just at its end is still whole;
                    // any other byte after it spoils the line.
                    const bool whole = tail == Tail::spaces || tail == Tail::cut
                                           ? a.value_end <= cut && b.value_end <= cut
                                           : a.line_end <= cut && b.line_end <= cut;
                    // A whole cell must be kept, and one with a copy missing entirely must be
                    // reset. Random bytes that start inside a line may by luck leave the value
                    // intact, for instance when the first one is a line break, so there either
                    // result is accepted.
                    if (whole)
                        EXPECT_EQ(cell, mine[r][c]) << k0;
                    else if (a.line_start >= cut || b.line_start >= cut || tail != Tail::random)
                        EXPECT_EQ(cell, d) << k0;
                    else
                        EXPECT_TRUE(cell == mine[r][c] || cell == d) << k0 << " holds " << cell;
                }
            }
            // The repaired file is stable: the next launch reads the same table and writes nothing.
            const Table first = t;
            const std::string repaired = slurp(file);
            SaveInit(g);
            EXPECT_EQ(g.st.g_HighScoreTable, first);
            EXPECT_EQ(slurp(file), repaired);
        }
    }
}

// Damage anywhere, a few bytes at a time: a cell is its stored value or its default, never
// anything a damaged copy could make of it, and the repaired file reads the same again.
TEST_F(HostileFiles, RandomDamageNeverYieldsAThirdValue) {
    std::mt19937 rng(99);
    auto sim = boot(dir);
    Game& g = sim->game();
    int kept = 0, reset = 0;
    // 1500 trials of 20 cells count 30,000 cells, so the closing checks need more than 15,000 kept
    // and at least one reset.
    for (int trial = 0; trial < 1500; ++trial) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 8);
        // Deletions could empty the text, and the remainder by a size of 0 below would be
        // undefined.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            // An edit overwrites one byte, deletes one to four, or inserts one. The last two shift
            // everything after them, and erase stops at the end of the text by itself.
            switch (rng() % 3) {
                case 0: text[at] = static_cast<char>(rng() & 0xFF); break;
                case 1: text.erase(at, 1 + rng() % 4); break;
                default: text.insert(at, 1, static_cast<char>(rng() & 0xFF)); break;
            }
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        spit(file, text);
        SaveInit(g);
        const Table first = g.st.g_HighScoreTable;
        for (std::size_t r = 0; r < 10; ++r)
            for (std::size_t c = 0; c < 2; ++c) {
                const std::string& cell = first[r][c];
                EXPECT_TRUE(cell == mine[r][c] || cell == cell_default(r, c)) << r << "," << c << " holds " << cell;
                (cell == mine[r][c] ? kept : reset) += 1;
            }
        const std::string repaired = slurp(file);
        SaveInit(g);
        EXPECT_EQ(g.st.g_HighScoreTable, first);
        EXPECT_EQ(slurp(file), repaired);
    }
    // Most damage is local: most cells survive it, and some do not.
    EXPECT_GT(kept, reset);
    EXPECT_GT(reset, 0);
}

TEST_F(HostileFiles, OddAndHostileFilesEachLaunchInBoundedTime) {
    // The game id in decimal is the key that encodes the first copy of a name, so the test can
    // build a pair that agrees.
    const std::string key = std::to_string(Settings{}.game_id);
    const std::size_t hscore = good.find("[hscore]");
    const std::string check_part = good.substr(0, hscore), hscore_part = good.substr(hscore);
    // Works on a fresh copy of the good file each time. The replaced span includes the line break,
    // so `line` has to bring its own.
    const auto replace_line = [&](const std::string& key, const std::string& line) {
        std::string t = good;
        const KeySpan s = span_of(t, key);
        t.replace(s.line_start, s.line_end - s.line_start, line);
        return t;
    };
    const auto crlf = [](const std::string& s) {
        std::string out;
        for (const char c : s) out += c == '\n' ? "\r\n"s : std::string(1, c);
        return out;
    };
    // Row 3's name held consistently in both copies, at a given length.
    const auto long_name = [&](std::size_t n) {
        const std::string name(n, 'N');
        std::string t = replace_line("name03", "name03=" + encode_value(EncDecVIGE(name, key, 1)) + "\n");
        // The span is looked up in `t`, not in `good`, because the longer first copy has already
        // moved every later offset.
        const KeySpan s = span_of(t, "name13");
        t.replace(s.line_start, s.line_end - s.line_start, "name13=" + name + "\n");
        return t;
    };
    Table row3_default = mine;
    // Only the name falls back. The score of the same row is a cell of its own and is kept.
    row3_default[3][0] = cell_default(3, 0);
    const auto with_row3_name = [&](std::size_t n) {
        Table t = mine;
        t[3][0] = std::string(n, 'N');
        return t;
    };
    const std::string duplicate_block = "[hscore]\nname10=" + encode_value(EncDecVIGE("Evil", key, 1)) +
                                        "\nname10=Evil\n[check]\ninit=-1\n";

    struct Case {
        const char* what;
        std::function<void()> make;
        Table expected;
    };
    // The text is captured by value and written only when the case runs, since all cases share one
    // file.
    const auto text = [&](std::string t) { return [this, t] { spit(file, t); }; };
    // Names of 200 and 1024 bytes survive, while one of 65536 resets its own cell alone. The s
    // suffix keeps the bytes after an embedded NUL, and the split literal stops "\0" and "13" from
    // being read as one octal escape. The last four cases stand for input that is huge, unreadable
    // as a file, blocking or endless.
    const Case cases[] = {
        {"BOM", text("\xEF\xBB\xBF" + good), mine},
        {"CRLF", text(crlf(good)), mine},
        {"BOM and CRLF", text("\xEF\xBB\xBF" + crlf(good)), mine},
        {"200-byte junk line", text(check_part + std::string(200, 'j') + "\n" + hscore_part), mine},
        {"1 KiB junk line", text(check_part + "junk=" + std::string(1024, 'j') + "\n" + hscore_part), mine},
        {"64 KiB junk line", text(check_part + "name13=" + std::string(65536, 'j') + "\n" + hscore_part), mine},
        {"200-byte name", text(long_name(200)), with_row3_name(200)},
        {"1 KiB name", text(long_name(1024)), with_row3_name(1024)},
        {"64 KiB name", text(long_name(65536)), row3_default},
        {"NUL inside a line", text(replace_line("name13", "name13=Kept\0layer3\n"s)), row3_default},
        {"a key name with a NUL", text(replace_line("name13", "name\0" "13=Keptlayer3\n"s)), row3_default},
        {"later duplicates", text(good + duplicate_block), mine},
        {"sections out of order", text(hscore_part + check_part), mine},
        {"the table split around check", text(hscore_part.substr(0, hscore_part.find("score00")) + check_part +
                                              "[hscore]\n" + hscore_part.substr(hscore_part.find("score00"))),
         mine},
        {"spaces, comments and blank lines", text("\n; saved\n# by hand\n" + [&] {
             // Each equals sign gets a space on both sides, and each line break gains trailing
             // blanks and an empty line after it.
             std::string s;
             for (const char c : good) s += c == '=' ? " = "s : c == '\n' ? " \t\n\n"s : std::string(1, c);
             return s;
         }()),
         mine},
        {"100 MB file", [&] { spit(file, good); fs::resize_file(file, 100'000'000); }, default_table()},
        {"directory in its place", [&] { fs::remove(file); fs::create_directory(file); }, default_table()},
        {"FIFO in its place", [&] { fs::remove(file); ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         default_table()},
        {"link to an endless device", [&] { fs::remove(file); fs::create_symlink("/dev/zero", file); },
         default_table()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // The previous case may have left a directory, a FIFO or a link here. remove_all takes
        // away the link itself, not what it points to.
        fs::remove_all(file, ec);
        c.make();
        // Two launches in a child each: a crash or a hang shows as no answer.
        const auto out = in_child([&] {
            // Each launch is a temporary that ends with its statement, so the table is copied out
            // and the second launch sees only what the first left on disk.
            const Table first = table_of(*boot(dir));
            const Table second = table_of(*boot(dir));
            // The verdict follows the twenty cell lines. deserialise stops after those, so the
            // extra text does not disturb it.
            return serialise(first) + (first == second ? "same again" : "changed");
        });
        // The child's memory is its own, so the table comes back as text and is checked here in
        // the parent.
        ASSERT_TRUE(out.has_value()) << "the launch crashed or did not end";
        EXPECT_TRUE(out->ends_with("same again")) << "a second launch read another table";
        EXPECT_EQ(deserialise(*out), c.expected) << describe(deserialise(*out));
    }
}

}  // namespace
}  // namespace plk::hardening
