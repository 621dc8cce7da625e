/*
 * Shows the tutorial as a row of pictures with text from a fixed table. The forward button keeps
 * no page number of its own: a press raises the tutorial entity's image_index, and drawing then
 * pairs the picture with the table row of the current page. Text positions are set per page, while
 * the line spacing is shared.
 */
#include "screens/tutorial.hpp"

#include "game/effects.hpp"
#include "game/sound.hpp"
#include "runtime/canvas.hpp"

namespace plk {
namespace {

// Some lines end in a blank; they are drawn as they stand.
constexpr std::array<TutorialPage, tutorial_last_page + 1> pages{{
    {44, 624, {"TAP THE BUBBLES TO", "EARN POINTS!", ""}},
    {84, 624, {"EVERY BUBBLE IS", "DIFFERENT", ""}},
    {54, 615, {"TAP THE MULTICOLOR", "BUBBLE TO RECOVER", "SOME HEALTH!"}},
    {84, 615, {"TAP 5 BLACK ", "BOMB TO UNLOCK", "THE DETONATOR!"}},
    {36, 628, {"WHEN THE DETONATOR", "ICON APPEARS TAP IT!", ""}},
    {84, 628, {"DON'T TAP THESE ", "BOMBS!", ""}},
    {74, 619, {"IF A BUBBLE BURST", "YOU'LL LOSE A LIFE", "POINT"}},
    {74, 609, {"THE GAME IS OVER ", "ONCE YOU LOSE ALL ", "YOUR LIFE POINTS"}},
    {44, 609, {"THE ICON OFFER YOU", "TO LOGIN AND UPLOAD", "YOUR BEST SCORE!"}},
}};

}  // namespace

void Tutorial::on_create() {
    image_index = 0;
    image_speed = 0;
    tutorial_font = &game().fonts.tutorial_font;
}

void Tutorial::on_draw(Canvas& c) {
    const int p = page();
    // Past the last page its own picture, without text.
    if (p > tutorial_last_page) image_index = tutorial_last_page + 1;
    shadow(c, *this);
    // Undoes the substitution made for drawing past the last page, so that painting does not alter
    // the page reached.
    image_index = p;
    // Both bounds are checked before the cast below, where a negative page would become a huge
    // index.
    if (p < 0 || p > tutorial_last_page) return;
    const TutorialPage& page = pages[static_cast<std::size_t>(p)];
    double y = page.y;
    for (std::string_view line : page.lines) {
        // An empty string ends the page's text, so two-line pages leave their third entry empty.
        if (line.empty()) break;
        c.draw_text(*tutorial_font, line, page.x, y, HAlign::left, VAlign::top, white, 1);
        y += tutorial_line_gap;
    }
}

void ForwardButton::on_create() {
    animate_scale(0.2, 0.2, 0.4, 0.4, 20, Curve::pop);
    image_index = 0;
    image_speed = 0;
}

void ForwardButton::on_press() {
    // Starts at 0.4, where the pop-in ended. There is no touch guard, so every press replays this
    // and turns another page.
    animate_scale(0.4, 0.4, 0.5, 0.5, 20, Curve::pop);
    // Without a tutorial entity only the page turn is skipped; the frame and sound still follow.
    if (Entity* display = game().first(Kind::tutorial)) display->image_index += 1;
    image_index = 1;
    play_sound(game(), Sound::snd_buttons_sounds);
}

}  // namespace plk
