/*
 * Tells the player about things that went wrong, either as a line outside the game at a failed
 * start or as a panel drawn over it. show() stores the text and its time, and draw() works out the
 * fade from the clock it is given, so no timer is needed.
 */
#include "runtime/sdl/notice.hpp"

#include <SDL.h>

#include <algorithm>
#include <iostream>

#include "runtime/font.hpp"
#include "runtime/sdl/sdl_canvas.hpp"

namespace plk {
namespace {

// Over the sky of the title, clear of its buttons.
constexpr double text_size = 22, pad = 14, centre_y = 110;
constexpr Color panel_colour{24, 28, 52};

}  // namespace

void tell_start_failed(const std::string& line) {
    std::cerr << "plinkora: " << line << "\n" << std::flush;
#ifdef _WIN32
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Plinkora", line.c_str(), nullptr);
#endif
}

void Notice::show(std::string text, std::uint64_t now_ms) {
    text_ = std::move(text);
    since_ = now_ms;
}

double Notice::opacity(std::uint64_t now_ms) const {
    if (text_.empty()) return 0;
    // The times are unsigned, so a clock reading before since_ would wrap to a huge age.
    if (now_ms < since_) return 1;
    const std::uint64_t age = now_ms - since_;
    if (age >= shown_ms) return 0;
    const std::uint64_t fade_from = shown_ms - fade_ms;
    // The fade starts at 2500 ms; at 2750 the opacity is 1 - 250 / 500 = 0.5.
    return age <= fade_from ? 1 : 1 - static_cast<double>(age - fade_from) / static_cast<double>(fade_ms);
}

void Notice::draw(SdlCanvas& c, std::uint64_t now_ms) const {
    const double a = opacity(now_ms);
    if (a <= 0) return;
    BitmapFont face;
    face.name = "notice";
    face.ready_made = true;
    face.size = text_size;
    // The cap keeps the panel between x 10 and 470.
    const double half = std::min(230.0, c.ready_text_width(text_size, text_) / 2 + pad);
    c.fill_rect(240 - half, centre_y - text_size, 240 + half, centre_y + text_size, panel_colour, 0.9 * a);
    c.draw_text(face, text_, 240, centre_y, HAlign::center, VAlign::middle, white, a);
}

}  // namespace plk
