/*
 * Drives the high-score entity through a simulated game: after a run it may post the score, ask
 * for a name, file the entry or leave for the title, and in table mode it fades the rows in. The
 * helpers put mode and score into the shared state before creating the entity, which acts on them
 * at once; a dialog's answer takes effect in a later step. Tests read the event log, the drawn
 * texts, the table in memory and the settings file, and relaunch to see what was really stored.
 * Cutting names to length is also tested alone, without a game.
 */
#include <algorithm>
#include <vector>

#include "tests/scores/scores_fixture.hpp"

namespace plk::test {
namespace {

// Keeps the order of drawing, which the tests rely on when they pick texts by index.
std::vector<TextDraw> font1_texts(Simulation& s) {
    std::vector<TextDraw> out;
    for (const TextDraw& t : s.canvas().texts())
        if (t.font == "font1") out.push_back(t);
    return out;
}

// Sees only what was logged since the last step began, so events must be counted before stepping
// again.
int count_events(const Simulation& s, std::string_view op, FieldValues fields = {}) {
    return plk::count_events(s.events(), op, fields);
}

class HighScoreEntity : public ScoresTest {
protected:
    // The hand-over after a run: the mode and the score set, then the entity made.
    HighScore* hand_over(int mode, std::int64_t score) {
        // Mode and score have to be in place before create, because the entity posts and opens its
        // dialog while it is being made. The result is null when the entity has already removed
        // itself, as in mode 2 on a phone.
        st().g_HighScoreShowInsert = static_cast<HighScoreMode>(mode);
        st().score = score;
        game().create(Kind::HighScore, 0, 0);
        return highscore();
    }
    // Enters `answer` for a run of `score` on the desktop and runs the frame of the answer.
    void enter(std::int64_t score, bool ok, std::string answer) {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // caller's own checks still run afterwards.
        ASSERT_NE(hand_over(1, score), nullptr);
        sim->answer_dialog(ok, std::move(answer));
        sim->step();
        ASSERT_EQ(highscore(), nullptr) << "the entry was not made in the answer's frame";
    }
    // The table screen in mode 0, with one frame of it drawn and its step run.
    HighScore* show_table() {
        // Set before the scene change, so that an entity made by the new scene already finds the
        // table mode. Callers must check the result for null.
        st().g_HighScoreShowInsert = HighScoreMode::show;
        game().goto_scene(Scene::hiscore_room);
        sim->step();
        EXPECT_EQ(game().scene_name(), "hiscore_room");
        if (highscore() == nullptr) {  // in case the scene does not hold one
            game().create(Kind::HighScore, 0, 0);
            sim->step();
        }
        return highscore();
    }
};

TEST_F(HighScoreEntity, OutcomesByPlatformAndMode) {
    // The fields from post to mode_after describe the state right after creation, before any step
    // has run.
    struct Case {
        Os os;
        bool signed_in;
        int mode;
        const char* post;  // the board posted to, or null
        bool dialog, stays, to_title;
        int mode_after;
    };
    // Must outlive the cases, whose board pointers point into its strings.
    const Settings s;
    // Mode 1 opens the dialog and stays on each system here. Mode 2 asks nothing: on a phone the
    // entity goes and the mode falls back to 0, while on the desktop it stays, keeps mode 2 and
    // asks for the title scene. In modes 1 and 2 Android posts only when signed in, iOS posts even
    // when not, and the desktop never posts; mode 0 posts nowhere.
    const Case cases[] = {
        {Os::android, true, 1, s.board_android.c_str(), true, true, false, 1},
        {Os::android, false, 1, nullptr, true, true, false, 1},
        {Os::ios, false, 1, s.board_ios.c_str(), true, true, false, 1},
        {Os::windows, true, 1, nullptr, true, true, false, 1},
        {Os::macos, false, 1, nullptr, true, true, false, 1},
        {Os::linux, false, 1, nullptr, true, true, false, 1},
        {Os::android, true, 2, s.board_android.c_str(), false, false, false, 0},
        {Os::android, false, 2, nullptr, false, false, false, 0},
        {Os::ios, false, 2, s.board_ios.c_str(), false, false, false, 0},
        {Os::windows, false, 2, nullptr, false, true, true, 2},
        {Os::macos, false, 2, nullptr, false, true, true, 2},
        {Os::linux, false, 2, nullptr, false, true, true, 2},
        {Os::android, true, 0, nullptr, false, true, false, 0},
        {Os::ios, false, 0, nullptr, false, true, false, 0},
        {Os::windows, false, 0, nullptr, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << name_of(c.os) << " signed in " << c.signed_in << " mode " << c.mode);
        launch_running(c.os, c.signed_in);
        const std::string scene = game().scene_name();
        sim->step();  // a fresh event log
        hand_over(c.mode, 345);
        EXPECT_EQ(game().per().choose_action, SceneCode::title);
        EXPECT_EQ(count_events(*sim, "post"), c.post ? 1 : 0);
        if (c.post) {
            // The first count catches a post to a wrong board or with a wrong score, and this one
            // pins both down; together they mean one post and the right one.
            EXPECT_EQ(count_events(*sim, "post", {{"board", c.post}, {"score", "345"}}), 1);
        }
        EXPECT_EQ(count_events(*sim, "dialog", {{"prompt", "Enter your name."}, {"default", "None"}}),
                  c.dialog ? 1 : 0);
        EXPECT_EQ(highscore() != nullptr, c.stays);
        EXPECT_EQ(static_cast<int>(st().g_HighScoreShowInsert), c.mode_after);
        EXPECT_EQ(game().scene_change_pending(), c.to_title);

        sim->step();
        // On the desktop in mode 2 the entity outlives its creation, but the step moves to room4,
        // so no score text may be left on the canvas.
        EXPECT_EQ(!font1_texts(*sim).empty(), c.stays && !c.to_title);
        EXPECT_EQ(game().scene_name(), c.to_title ? "room4" : scene);
        EXPECT_EQ(count_events(*sim, "post"), 0) << "posted twice";
    }
}

TEST_F(HighScoreEntity, WaitsForItsOwnAnswerAndEntersInTheStepAfterIt) {
    launch_running();
    HighScore* h = hand_over(1, 95);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->status, HighScore::Status::idle);
    sim->run(30);  // the dialog stays open as long as the player likes
    ASSERT_EQ(highscore(), h);

    const auto texts = font1_texts(*sim);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Your Score is");
    EXPECT_EQ(texts[0].x, 240);
    EXPECT_EQ(texts[0].y, 90);
    EXPECT_EQ(texts[1].text, "95");
    EXPECT_EQ(texts[1].y, 180);

    InputEvent other;
    other.type = InputEvent::Type::dialog;
    // An answer carries the number of the request it belongs to. This one is off by 7, so the
    // entity must stay idle and leave the stored name alone.
    other.answer = {h->request + 7, true, "INTRUDER"};
    sim->inject(other);
    sim->step();
    ASSERT_EQ(highscore(), h);
    EXPECT_EQ(h->status, HighScore::Status::idle);
    EXPECT_NE(st().g_InputName, "INTRUDER");

    sim->answer_dialog(true, "ZED");
    sim->step();
    EXPECT_EQ(highscore(), nullptr);
    EXPECT_EQ(st().g_HighScoreShowInsert, HighScoreMode::show);
    EXPECT_EQ(st().g_InputName, "ZED");
    EXPECT_EQ(st().g_DefaultHSName, "ZED");
    EXPECT_EQ(count_events(*sim, "save"), 1);
    // 95 goes between 100 and 90; the table is rebuilt from the list and the 10 falls out.
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(2), "ZED");
    // The list counts ranks from 1 and the table counts rows from 0, so name(2) and row 1 are the
    // same entry.
    EXPECT_EQ(st().g_HighScoreTable[1], (std::array<std::string, 2>{"ZED", "95"}));
    EXPECT_EQ(st().g_HighScoreTable[9], (std::array<std::string, 2>{"4TX", "20"}));

    // The next dialog of this launch offers the last name.
    hand_over(1, 50);
    EXPECT_EQ(count_events(*sim, "dialog", {{"default", "ZED"}}), 1);
}

TEST_F(HighScoreEntity, AnswersAndTheSixteenCharacterCut) {
    const std::string e_acute = "\xC3\xA9", cjk = "\xE5\xA4\xAA", balloon = "\xF0\x9F\x8E\x88";
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case { bool ok; std::string answer, entered; };
    // An empty answer and a cancelled one both become 4TX, and text typed before cancelling is
    // dropped. The limit counts characters and not bytes: 17 two-byte letters are cut to 16, which
    // is 32 bytes. A character broken off at the end of the text counts as one, so 15 letters and
    // half a balloon stay whole.
    const Case cases[] = {
        {true, "AL", "AL"},
        {true, "", "4TX"},
        {false, "", "4TX"},
        {false, "TYPED THEN CANCELLED", "4TX"},
        {true, "  spaces kept  ", "  spaces kept  "},
        {true, std::string(16, 'A'), std::string(16, 'A')},
        {true, std::string(17, 'A'), std::string(16, 'A')},
        {true, times(e_acute, 16), times(e_acute, 16)},
        {true, times(e_acute, 17), times(e_acute, 16)},
        {true, std::string(15, 'a') + cjk + "b", std::string(15, 'a') + cjk},
        {true, times(balloon, 20), times(balloon, 16)},
        {true, std::string(15, 'x') + balloon.substr(0, 2), std::string(15, 'x') + balloon.substr(0, 2)},
        {true, std::string(16, 'x') + "\x80", std::string(16, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without the file each case starts from the default table and default name, not from what
        // the case before it entered.
        fs::remove(file);
        launch_running();
        // 500 beats the default best of 100, so the entry always lands in the first place.
        enter(500, c.ok, c.answer);
        EXPECT_EQ(st().g_InputName, c.entered);
        EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(1), c.entered);
        EXPECT_EQ(st().g_HighScoreTable[0][0], c.entered);
        EXPECT_EQ(st().g_DefaultHSName, c.entered);
    }
}

TEST(NameCut, CutsBetweenCharactersOnly) {
    struct Case { std::string text; std::size_t max; std::string cut; };
    // The limit is in code points, but a cut that would split a visible character moves back to
    // where that character starts, so the result can be much shorter than the limit. With the
    // family emoji and a limit of 4, the cut would fall after the letter, the man, the joiner and
    // the woman; the whole family goes and only the letter is left.
    const Case cases[] = {
        {"", 16, ""},
        {"abc", 2, "ab"},
        {"\xC3\xA9\xC3\xA9", 1, "\xC3\xA9"},
        {"\x80\x80x", 2, "\x80\x80"},  // stray continuation bytes count one each
        {"\xC3", 1, "\xC3"},           // a character cut short by the end of the text
        {"\xC3x", 1, "\xC3"},
        // A letter keeps its marks: the cut goes before the whole last character instead.
        {"aaaaaaaaaaaaaaae\xCC\x81", 16, "aaaaaaaaaaaaaaa"},
        {"aaaaaaaaaaaaaaae\xCC\x81", 17, "aaaaaaaaaaaaaaae\xCC\x81"},
        {"ae\xCC\x81\xCC\xA3" "b", 3, "a"},                   // two marks on one letter
        {"a\xE0\xA4\x95\xE0\xA5\x8D", 2, "a"},                // Devanagari with its virama
        {"a\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2, "a"},      // a thumb and its skin tone
        {"a\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 2, "a"},      // a flag: two regional letters
        {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 3,
         "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},                 // two flags, cut after the first
        {"a\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", 3, "a"},  // joined by a ZWJ
        {"ab\xCC\x81", 2, "a"},
        {"ab\xCC\x81" "c", 3, "ab\xCC\x81"},
        {"\xCC\x81\xCC\x81\xCC\x81", 2, "\xCC\x81\xCC\x81"},  // marks alone are cut as they come
        {"x\xFF\xCC\x81", 2, "x\xFF"},                 // a mark after a bad byte marks nothing
        // A cut never leaves half a conjunct, a syllable's jamo or a Thai vowel behind.
        {"aक्ष", 3, "a"},
        {"aक्षि", 4, "a"},
        {"abनमस्ते", 6, "abनम"},
        {"a\u1112\u1161\u11AB", 2, "a"},
        {"a\u1112\u1161\u11AB", 3, "a"},
        {"aน้ำ", 3, "a"},
        {"a👨‍👩‍👧", 4, "a"},
    };
    // Printed in escaped form, as several of these texts are not valid UTF-8.
    for (const auto& c : cases) EXPECT_EQ(cut_to_chars(c.text, c.max), c.cut) << testing::PrintToString(c.text);
    // Names of 16 code points or fewer, in any script, stay as they are: the count is the one
    // the table always kept.
    for (const char* name : {"لا", "مُحَمَّد", "محمد علی 2", "پرویز یگانه", "नमस्ते", "क्षि", "สมชาย ใจดี",
                             "\u1112\u1161\u11AB\u1100\u1173\u11AF", "👨‍👩‍👧", "🇫🇷", "Zoë", "Zoe\u0308",
                             "aaaaaaaaaaaaaaa\u0301"})
        EXPECT_EQ(cut_to_chars(name, max_name_chars), name) << name;
}

TEST_F(HighScoreEntity, AScoreEqualToTheTenthIsKept) {
    launch_running();
    // The default table ends with 10, so this run ties with the last place; the newcomer takes it
    // and the older entry drops out.
    enter(10, true, "TIE");
    EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(10), "TIE");
    EXPECT_EQ(st().g_HighScoreTable[9], (std::array<std::string, 2>{"TIE", "10"}));
    // Launching again reads the table back from the file, which shows the tie was saved and not
    // just held in memory.
    launch();
    EXPECT_EQ(st().g_HighScoreTable[9], (std::array<std::string, 2>{"TIE", "10"}));
}

TEST_F(HighScoreEntity, AfterAnEntryTheTableFollowsTheListEvenWhenTheFileWasOutOfOrder) {
    launch();
    // Puts the lowest score in the first row and the highest in the last, between the untouched
    // rows of 90 down to 20.
    st().g_HighScoreTable[0] = {"LOW", "5"};
    st().g_HighScoreTable[9] = {"TOP", "500"};
    SaveHighScore(game());
    launch_running();
    // Loading alone does not sort: the out-of-order rows stand until an entry is made.
    EXPECT_EQ(st().g_HighScoreTable[0][0], "LOW");
    // With 85 there are eleven scores, 500 down to 5. Sorting them puts TOP first and NEW between
    // 90 and 80, and LOW is the one that no longer fits.
    enter(85, true, "NEW");
    const std::array<std::array<std::string, 2>, 10> expected = {{
        {"TOP", "500"}, {"4TX", "90"}, {"NEW", "85"}, {"4TX", "80"}, {"4TX", "70"},
        {"4TX", "60"}, {"4TX", "50"}, {"4TX", "40"}, {"4TX", "30"}, {"4TX", "20"},
    }};
    EXPECT_EQ(st().g_HighScoreTable, expected);
}

// Players with equal scores keep the places the file gave them: an entry elsewhere in the table,
// and the relaunches after it, never swap them.
TEST_F(HighScoreEntity, EqualScoresKeepTheirStoredOrderThroughEntriesAndRelaunches) {
    launch();
    // These rows hold 70, 60 and 50 by default. Making all three 70 creates the tie while the
    // table stays in descending order.
    st().g_HighScoreTable[3] = {"AMY", "70"};
    st().g_HighScoreTable[4] = {"BEN", "70"};
    st().g_HighScoreTable[5] = {"CAL", "70"};
    SaveHighScore(game());
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(testing::Message() << "entry " << entry);
        launch_running();
        const int first = 4 + entry;  // each entry above them moves the three down one place
        EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(first), "AMY");
        EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(first + 1), "BEN");
        EXPECT_EQ(highscore_list(st().g_HighScoreTable).name(first + 2), "CAL");
        enter(95, true, "NEW" + std::to_string(entry));
        // The same number serves as a rank before the entry and as a row after it. In the first
        // round AMY is at rank 4, which is row 3, and the new 95 pushes her down to row 4.
        EXPECT_EQ(st().g_HighScoreTable[static_cast<std::size_t>(first)][0], "AMY");
        EXPECT_EQ(st().g_HighScoreTable[static_cast<std::size_t>(first) + 1][0], "BEN");
        EXPECT_EQ(st().g_HighScoreTable[static_cast<std::size_t>(first) + 2][0], "CAL");
    }
}

TEST_F(HighScoreEntity, TheTableFadesInFromTheBottomRowUp) {
    launch_running();
    ASSERT_NE(show_table(), nullptr);
    // Both arrays hold the number of the draw at which a row first showed and first became full;
    // -1 means not yet.
    std::array<int, 10> first_visible{}, first_full{};
    first_visible.fill(-1);
    first_full.fill(-1);
    // Draw k = 0 happened in show_table, with every row at opacity 0.
    for (int k = 1; k < 200; ++k) {
        sim->step();
        const auto texts = font1_texts(*sim);
        // Ten rows of a name and a score each. The count has to be right before indexing, since
        // row i is read from texts 2i and 2i+1.
        ASSERT_EQ(texts.size(), 20u);
        for (std::size_t i = 0; i < 10; ++i) {
            const TextDraw& name = texts[2 * i];
            const TextDraw& score = texts[2 * i + 1];
            EXPECT_EQ(name.x, 60);
            EXPECT_EQ(score.x, 420);
            EXPECT_EQ(name.y, 330 + 36 * static_cast<double>(i));
            EXPECT_EQ(name.text, st().g_HighScoreTable[i][0]);
            EXPECT_EQ(score.text, st().g_HighScoreTable[i][1]);
            EXPECT_EQ(name.alpha, score.alpha);
            EXPECT_LE(name.alpha, 1);
            if (name.alpha > 0 && first_visible[i] < 0) first_visible[i] = k;
            // As alpha may not pass 1, this finds the first draw at exactly full opacity.
            if (name.alpha >= 1 && first_full[i] < 0) first_full[i] = k;
        }
    }
    // Row 9 waits 12 draws, then gains 0.02 a draw; each row above waits 12 draws more.
    for (int i = 0; i < 10; ++i) {
        // Row 9 first shows at draw 13 and is full at 62, after fifty gains of 0.02. Row 0 is
        // last, showing at 121 and full at 170, which the 199 draws above still cover.
        EXPECT_EQ(first_visible[static_cast<std::size_t>(i)], 12 * (10 - i) + 1) << "row " << i;
        EXPECT_EQ(first_full[static_cast<std::size_t>(i)], 12 * (10 - i) + 50) << "row " << i;
    }
}

TEST_F(HighScoreEntity, TheDesktopScreenFadesOutAfterTwentySeconds) {
    struct Case { Os os; bool fades; };
    for (const Case c : {Case{Os::windows, true}, Case{Os::linux, true}, Case{Os::android, false}}) {
        SCOPED_TRACE(name_of(c.os));
        launch_running(c.os);
        HighScore* h = show_table();
        ASSERT_NE(h, nullptr);
        game().per().choose_action = SceneCode::none;  // as the fade that brought the player here leaves it
        const int frames = 20 * game().scene_speed();
        // A timer that is not running reads -1, which is how Android is seen to have no timeout at
        // all.
        EXPECT_EQ(h->timer(0), c.fades ? frames : -1);
        // Stops one step short, so that the fade is proved to start in the step where the timer
        // runs out and not before.
        sim->run(static_cast<std::uint64_t>(frames - 1));
        EXPECT_EQ(game().count(Kind::fade_out), 0);
        sim->step();
        EXPECT_EQ(game().count(Kind::fade_out), c.fades ? 1 : 0);
        // Running out only starts the fade; the entity and the scene are still there in that
        // frame.
        EXPECT_EQ(highscore(), h);
        EXPECT_EQ(game().scene_name(), "hiscore_room");
    }
}

TEST_F(HighScoreEntity, TheTimerMakesNoSecondFadeOut) {
    launch_running(Os::macos);
    HighScore* h = show_table();
    ASSERT_NE(h, nullptr);
    game().per().choose_action = SceneCode::none;
    game().create(Kind::fade_out, 0, 0);
    // Makes the timer run out in the very next step, while the fade made above still exists. The
    // count must stay at one.
    h->set_timer(0, 1);
    sim->step();
    EXPECT_EQ(game().count(Kind::fade_out), 1);
}

// --- hostile names, end to end -------------------------------------------------------------

const std::vector<std::string>& hostile_names() {
    using namespace std::string_literals;
    // The names imitate the settings file's own syntax: section headers, key lines, quotes,
    // comment signs, line ends and a byte order mark. The s suffix keeps the part after the zero
    // byte, which a plain literal would lose.
    static const std::vector<std::string> names = {
        "line\nbreak",  "ends in CR\r", "nul\0inside"s, "[hscore]",     "]",         "a=b",
        ";#\"'\\",      " both ends ",  "\xF0\x9F\x8E\x88\xF0\x9F\x8E\x88", "0123456789ABCDEF",
        "\n[check]\ninit=-1\n", "x\nname00=EVIL", "\xEF\xBB\xBF" "bom", "%41%", "\t",
    };
    return names;
}

TEST_F(HighScoreEntity, HostileNamesComeBackExactlyAndTouchNoOtherKey) {
    for (const std::string& name : hostile_names()) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(name));
        fs::remove(file);
        launch_running();
        // Taken after the first launch has written a default file, so any later difference comes
        // from the entry.
        const auto before = file_keys(file);
        enter(95, true, name);
        launch();
        // Some names are over the limit: the one that imitates a check section has 17 characters
        // and loses its last line break. The comparison is therefore with the cut name.
        const std::string kept = cut_to_chars(name, max_name_chars);
        EXPECT_EQ(st().g_HighScoreTable[1][0], kept);
        EXPECT_EQ(st().g_HighScoreTable[1][1], "95");
        for (std::size_t r = 0; r < 10; ++r) {
            if (r == 1) continue;
            EXPECT_EQ(st().g_HighScoreTable[r][0], "4TX");
            // The entry at row 1 pushes the lower scores down by one, so row 2 holds default score
            // 1, row 3 holds default score 2, and so on; row 0 is unmoved.
            EXPECT_EQ(st().g_HighScoreTable[r][1], default_hs_scores[r < 1 ? r : r - 1]);
        }
        // A launch that finds the file in order does not write it again, so a save here would mean
        // the name had spoiled it.
        EXPECT_EQ(saves(), 0) << "the saved file failed the agreement test";
        const auto after = file_keys(file);
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [k, v] : before) {
            ASSERT_EQ(after.count(k), 1u) << k;
            // Only the check section must keep its values; in the table, places shift with the
            // entry, so there just the set of keys is compared.
            if (k.starts_with("check/")) {
                EXPECT_EQ(after.at(k), v) << k;
            }
        }
        EXPECT_EQ(after.at("hscore/name11"), kept);
    }
}

TEST_F(HighScoreEntity, ATableFullOfHostileNamesSurvivesRelaunches) {
    launch_running();
    std::vector<std::string> entered;
    std::int64_t score = 1000;
    for (const std::string& name : hostile_names()) {
        enter(score, true, name);
        entered.push_back(cut_to_chars(name, max_name_chars));
        // Each score is 10 below the one before and all are above the default 100, so entries line
        // up in the order they were made. The first ten, from 1000 to 910, fill the table, and the
        // later names score too little to get in.
        score -= 10;
    }
    const auto table = st().g_HighScoreTable;
    for (std::size_t r = 0; r < 10; ++r) EXPECT_EQ(table[r][0], entered[r]);
    // The second relaunch shows that loading did not alter what the first one read.
    for (int relaunch = 0; relaunch < 2; ++relaunch) {
        launch();
        EXPECT_EQ(st().g_HighScoreTable, table);
        EXPECT_EQ(saves(), 0);
    }
    // An exact count, because a name that broke out of its value could add a key without
    // disturbing the rows compared above.
    EXPECT_EQ(file_keys(file).size(), 42u);
}

}  // namespace
}  // namespace plk::test
