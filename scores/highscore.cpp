/*
 * Runs the high-score screen, with g_HighScoreShowInsert deciding its course. For a new entry,
 * on_create opens the name dialog, on_dialog stores the answer, and the next on_step has
 * make_entry add it to the table, save, and remove the entity. Otherwise on_draw fades the table
 * in, and off phones a timer armed in the first step later starts the fade-out. A run that did not
 * qualify leaves at once.
 */
#include "scores/highscore.hpp"

#include <algorithm>
#include <vector>

#include "assets/art/art.hpp"
#include "game/persistent.hpp"
#include "runtime/canvas.hpp"
#include "runtime/utf8.hpp"
#include "scores/save.hpp"

namespace plk {
namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes a UTF-8 character announces by its first byte.
std::size_t announced_length(unsigned char lead) {
    // Bytes that cannot begin a character, such as 0x85 or 0xF8, count as length 1, so the caller
    // still moves on.
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool is_phone(Os os) { return os == Os::android || os == Os::ios; }

}  // namespace

// With a limit of 2, "a", "e" and a combining accent first give a cut after the "e"; as that would
// part it from its accent, the cut steps back to 1 and "a" is returned.
std::string cut_to_chars(std::string_view text, std::size_t max_chars) {
    std::vector<std::size_t> starts;  // where each kept code point begins
    std::size_t i = 0;
    for (std::size_t n = 0; n < max_chars && i < text.size(); ++n) {
        starts.push_back(i);
        const std::size_t length = announced_length(static_cast<unsigned char>(text[i]));
        ++i;
        // Stops at the first byte that is not a continuation, so a truncated character never
        // swallows the letter after it.
        for (std::size_t k = 1; k < length && i < text.size() && is_continuation(static_cast<unsigned char>(text[i])); ++k)
            ++i;
    }
    // A cut inside a character as a reader sees it (a letter and its accent) drops the whole
    // character, not its marks alone; a text that is one long run of marks is cut as it comes.
    std::size_t cut = i;
    // `starts` begins with 0, so it cannot run empty while `cut` is above 0.
    while (cut < text.size() && cut > 0 && !character_boundary(text, cut)) {
        cut = starts.back();
        starts.pop_back();
    }
    return std::string(text.substr(0, cut > 0 ? cut : i));
}

void HighScore::on_create() {
    GameState& s = st();
    Services& services = engine().services();
    per().choose_action = SceneCode::title;
    const Os os = services.os();
    if (is_phone(os)) {
        // In show mode there is no run to report, so nothing is posted.
        if (s.g_HighScoreShowInsert != HighScoreMode::show) {
            if (os == Os::android && services.leaderboard_signed_in())
                services.leaderboard_post(game().settings.board_android, s.score);
            if (os == Os::ios) services.leaderboard_post(game().settings.board_ios, s.score);
        }
        status = Status::idle_on_phone;
        if (s.g_HighScoreShowInsert == HighScoreMode::not_qualified) {
            engine().remove(*this);
            s.g_HighScoreShowInsert = HighScoreMode::show;
            return;
        }
    } else {
        // Windows, macOS and the other desktops.
        if (s.g_HighScoreShowInsert == HighScoreMode::not_qualified) {
            game().goto_scene(Scene::room4);
            // Keeps on_draw from showing the table until the scene has changed.
            leaving_ = true;
            return;
        }
        status = Status::timer_due;
    }
    if (s.g_HighScoreShowInsert == HighScoreMode::new_entry) {
        request = services.dialog_request("Enter your name.", s.g_DefaultHSName);
        // Replaces timer_due too, so the screen's timer is not armed while the player types.
        status = Status::idle;
    }
    for (std::size_t i = 0; i < row_alpha.size(); ++i) {
        row_alpha[i] = 0;
        // The bottom row comes first: row 9 waits 12 draws, row 0 waits 120, and each then takes
        // about 50 draws to reach full alpha at 0.02 a draw.
        row_delay[i] = delay_unit * static_cast<int>(row_alpha.size() - i);
    }
}

void HighScore::on_dialog(const DialogAnswer& answer) {
    if (request < 0 || answer.request != request) return;
    request = -1;  // one request, one answer
    // A cancelled or empty answer still makes an entry, under default_hs_name.
    st().g_InputName = answer.ok && !answer.text.empty() ? answer.text : std::string(default_hs_name);
    status = Status::entry_due;
}

void HighScore::on_step() {
    if (status == Status::entry_due) {
        make_entry();
    } else if (status == Status::timer_due) {
        set_timer(0, 20 * engine().scene_speed());
        status = Status::idle;
    }
}

void HighScore::make_entry() {
    GameState& s = st();
    // Cut before use, so that the table, the file and the next dialog's default all hold the same
    // name.
    s.g_InputName = cut_to_chars(s.g_InputName, max_name_chars);
    HighScoreList list = highscore_list(s.g_HighScoreTable);
    list.add(s.g_InputName, static_cast<double>(s.score));
    // Must come before SaveHighScore, which writes the table held in the state.
    set_rows(s.g_HighScoreTable, list);
    s.g_DefaultHSName = s.g_InputName;
    SaveHighScore(game());
    engine().remove(*this);
    s.g_HighScoreShowInsert = HighScoreMode::show;
}

void HighScore::on_timer(int k) {
    if (k == 0 && !engine().exists(Kind::fade_out)) engine().create(Kind::fade_out, 0, 0);
}

// Delays and alphas advance here, once per draw, so the fade's pace follows the drawing and not
// the steps.
void HighScore::on_draw(Canvas& c) {
    if (leaving_) return;
    const GameState& s = st();
    const BitmapFont& font = game().fonts.font1;
    if (s.g_HighScoreShowInsert == HighScoreMode::new_entry) {
        c.draw_text(font, "Your Score is", 240, 90, HAlign::center, VAlign::middle, white, 1);
        c.draw_text(font, std::to_string(s.score), 240, 180, HAlign::center, VAlign::middle, white, 1);
        return;
    }
    c.draw_sprite(Sprite::spr_score_background, 0, 5, 334, 1, 1, 0, white, 1);
    for (std::size_t i = 0; i < s.g_HighScoreTable.size(); ++i) {
        const double y = 330 + 36 * static_cast<double>(i);
        // A long name ends in an ellipsis well before its score begins.
        const double room = 420 - art::ready_text_width(s.g_HighScoreTable[i][1], font.size) - 18 - 60;
        c.draw_text(font, art::fit_ready_text(s.g_HighScoreTable[i][0], font.size, room), 60, y, HAlign::left, VAlign::top, white,
                    row_alpha[i]);
        c.draw_text(font, s.g_HighScoreTable[i][1], 420, y, HAlign::right, VAlign::top, white, row_alpha[i]);
        if (row_delay[i] > 0)
            --row_delay[i];
        else if (row_alpha[i] < 1)
            row_alpha[i] = std::min(1.0, row_alpha[i] + alpha_step);
    }
}

}  // namespace plk
