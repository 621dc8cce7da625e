// Every kind of name a player can type goes through the name dialog, the save and a relaunch
// unchanged, and the file then holds exactly the keys of the table.
#include <map>

#include "tests/hardening/hardening_fixture.hpp"

namespace plk::hardening {
namespace {

using namespace std::string_literals;

// Enters one awkward name after another through the name dialog of a single running game, and
// after every entry starts a second game over the same directory to compare the two tables. The
// settings file is then compared as a complete key map, built here from the table, so a missing or
// additional key fails just as a wrong value does. The first game lives through all the cases, so
// each entry lands in the table the earlier ones left.
std::map<std::string, std::string> expected_keys(const Table& t, const std::string& init, const std::string& date) {
    const std::string key = std::to_string(Settings{}.game_id);
    std::map<std::string, std::string> out = {{"check/init", init}, {"check/date", date}};
    for (std::size_t r = 0; r < 10; ++r) {
        const std::string d = std::to_string(r);
        // The digit after the word picks the copy, 0 for the value passed through EncDecVIGE and 1
        // for the plain one, and the row follows: row 3 gives name03 and name13.
        out["hscore/name0" + d] = EncDecVIGE(t[r][0], key, 1);
        out["hscore/name1" + d] = t[r][0];
        out["hscore/score0" + d] = EncDecVIGE(t[r][1], key, 1);
        out["hscore/score1" + d] = t[r][1];
    }
    return out;
}

class NameRoundTrip : public SaveDirTest {};

TEST_F(NameRoundTrip, EveryNameComesBackExactlyAfterARelaunch) {
    struct Case {
        const char* what;
        bool ok;
        std::string typed, stored;
    };
    const std::string sixteen = "ABCDEFGHIJKLMNOP";
    std::string emoji16;
    // Four bytes each, 64 in all, so this name survives only if the limit of 16 counts characters
    // and not bytes.
    for (int i = 0; i < 16; ++i) emoji16 += "\xF0\x9F\x8E\x88";
    const Case cases[] = {
        {"line breaks", true, "two\nlines\r\nthree", "two\nlines\r\nthree"},
        {"CR at the end", true, "Ann\r", "Ann\r"},
        {"NUL inside", true, "nul\0byte"s, "nul\0byte"s},
        {"file syntax", true, "[ ] = ; # \" ' \\", "[ ] = ; # \" ' \\"},
        {"spaces at either end", true, "  Bo  ", "  Bo  "},
        {"4-byte UTF-8", true, "\xF0\x9F\x8E\x88 pop \xF0\x9F\x98\x80", "\xF0\x9F\x8E\x88 pop \xF0\x9F\x98\x80"},
        {"accents", true, "Ren\xC3\xA9\xC3\xA9", "Ren\xC3\xA9\xC3\xA9"},
        {"16 characters exactly", true, sixteen, sixteen},
        {"17 characters", true, sixteen + "Q", sixteen},
        {"16 four-byte characters", true, emoji16, emoji16},
        {"a section header", true, "\n[check]\ninit=-1", "\n[check]\ninit=-1"},
        {"empty", true, "", std::string(default_hs_name)},
        {"cancelled", false, "ignored", std::string(default_hs_name)},
    };

    auto sim = boot(dir);
    const auto before = file_keys(file);
    // Read once, before any entry, so every later save is also held to leaving these two values as
    // they were.
    const std::string init = before.at("check/init"), date = before.at("check/date");
    std::int64_t score = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        score += 25;  // every entry must make the list
        ASSERT_TRUE(play_to_name_dialog(*sim, score));
        ASSERT_TRUE(answer_name(*sim, c.ok, c.typed));
        const Table entered = table_of(*sim);
        const GameState& st = sim->game().st;
        std::size_t found = 0;
        for (std::size_t r = 0; r < 10; ++r)
            if (entered[r][0] == c.stored && entered[r][1] == std::to_string(st.score)) ++found;
        // The score has to match too: several cases store the same name, such as the 16 and 17
        // character ones, and only the score tells their rows apart.
        EXPECT_EQ(found, 1u) << describe(entered);

        auto relaunched = boot(dir);
        EXPECT_EQ(table_of(*relaunched), entered) << describe(table_of(*relaunched));
        EXPECT_EQ(file_keys(file), expected_keys(entered, init, date));
        // The relaunch found both copies agreeing, so it wrote nothing.
        EXPECT_EQ(save_events(*relaunched), 0);
        for (int p = 1; p <= 10; ++p)
            EXPECT_EQ(highscore_list(relaunched->game().st.g_HighScoreTable).name(p),
                      highscore_list(st.g_HighScoreTable).name(p))
                << p;
    }
}

}  // namespace
}  // namespace plk::hardening
