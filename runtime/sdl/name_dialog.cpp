/*
 * Runs a one-line text prompt over the game and hands back one answer per request. open() loads
 * the model and gives the field focus; handle() then turns keys, input method text and presses
 * into edits of the model, and Enter, Escape and both buttons end in close(), which stores the
 * answer until take_answer() fetches it. Focus and SDL's text input are switched together in
 * set_focus(). draw() changes nothing in the dialog: it lays the text out anew from the model each
 * time.
 */
#include "runtime/sdl/name_dialog.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/sdl/sdl_canvas.hpp"

namespace plk {
namespace {

constexpr double text_size = 28, small_size = 20;
constexpr Color plain_panel{38, 44, 74};
constexpr Color field_colour{250, 250, 255};
constexpr Color field_rim{150, 215, 255};
constexpr Color ink{30, 30, 40};
constexpr Color selection{70, 120, 230};
constexpr Color ok_colour{60, 170, 90};
constexpr Color cancel_colour{200, 70, 70};
constexpr Color counter{120, 130, 160};
constexpr Color warning{255, 120, 110};
// The game keeps 16 characters of a name; the counter shows how many are typed.
constexpr std::size_t kept_characters = 16;

// An image stretched so that its drawn box fills `r`, whatever its origin.
void stretch(SdlCanvas& c, Sprite s, const NameDialog::Rect& r) {
    const SpriteInfo& info = c.sprite_info(s);
    // The origin scales with the image. One 200 wide with its origin at 100, stretched over 30 to
    // 450, gets xs 2.1 and is placed at x 240, which puts its left edge back at 30.
    const double xs = (r.x2 - r.x1) / info.width, ys = (r.y2 - r.y1) / info.height;
    c.draw_sprite(s, 0, r.x1 + info.xorigin * xs, r.y1 + info.yorigin * ys, xs, ys, 0, white, 1);
}

std::size_t characters(std::string_view t) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as C3 A9 counts once.
    for (unsigned char b : t) n += (b & 0xC0) != 0x80;
    return n;
}

// A button with a lighter top half and a dark rim, in the look of the game's plates.
void button(SdlCanvas& c, const NameDialog::Rect& r, Color colour, std::string_view label, const BitmapFont& face) {
    const auto shade = [](Color k, double t) {
        // The clamp comes before the narrowing cast, as a value above 255 would not fit the byte.
        // The fraction is dropped: 70 at 0.45 gives 31.
        const auto f = [t](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v * t, 0.0, 255.0)); };
        return Color{f(k.r), f(k.g), f(k.b)};
    };
    // The rim reaches 2 units past the button on three sides and 4 below. It is painted first so
    // that the face covers all but this edge.
    c.fill_rect(r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 4, shade(colour, 0.45), 1);
    c.fill_rect(r.x1, r.y1, r.x2, r.y2, colour, 1);
    c.fill_rect(r.x1 + 3, r.y1 + 3, r.x2 - 3, (r.y1 + r.y2) / 2, white, 0.18);
    c.draw_text(face, label, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, HAlign::center, VAlign::middle, white, 1);
}

}  // namespace

NameDialog::NameDialog() {
    face_.name = "dialog";
    face_.ready_made = true;
    face_.size = text_size;
}

NameDialog::~NameDialog() {
    // close() has already stopped text input for a dialog that was answered.
    if (open_) SDL_StopTextInput();
}

void NameDialog::open(int request, std::string_view prompt, std::string_view default_text) {
    open_ = true;
    request_ = request;
    prompt_ = prompt;
    model_.open(default_text);
    // An answer nobody took belongs to the earlier request and must not be read as this one's.
    answer_.reset();
    set_focus(true);
}

void NameDialog::set_focus(bool focused) {
    focused_ = focused;
    // Text input (and an on-screen keyboard or input method) only while the field has focus.
    if (focused) SDL_StartTextInput();
    else SDL_StopTextInput();
}

void NameDialog::close(bool ok) {
    // Only committed text goes into the answer; what the input method is still composing is left
    // out. Cancel answers with an empty string.
    answer_ = DialogAnswer{request_, ok, ok ? model_.text() : std::string()};
    open_ = false;
    set_focus(false);
    model_.set_composition({});
}

std::optional<DialogAnswer> NameDialog::take_answer() {
    std::optional<DialogAnswer> a = std::move(answer_);
    // Moving from an optional leaves it holding a moved-from value, so without the reset a second
    // call would return an answer again.
    answer_.reset();
    return a;
}

// A press outside the field and both buttons only takes the focus away; the dialog stays open.
void NameDialog::press(double x, double y) {
    if (ok_button.contains(x, y)) close(true);
    else if (cancel_button.contains(x, y)) close(false);
    else set_focus(field.contains(x, y));
}

bool NameDialog::handle(const SDL_Event& e, const Letterbox& box, double sx, double sy, int ow, int oh) {
    if (!open_) return false;
    switch (e.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            // During a composition Enter, Escape and the editing keys belong to the input method,
            // so they are swallowed here without ending the dialog or moving the caret.
            const bool composing = !model_.composition().empty();
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                if (!composing && !(e.key.keysym.mod & KMOD_ALT)) close(true);
                else if (e.key.keysym.mod & KMOD_ALT) return false;  // the fullscreen toggle
            } else if (k == SDLK_ESCAPE) {
                if (!composing) close(false);
            } else if (focused_ && !composing) {
                if (k == SDLK_BACKSPACE) model_.backspace();
                else if (k == SDLK_LEFT) model_.caret_left();
                else if (k == SDLK_RIGHT) model_.caret_right();
                else if (k == SDLK_HOME) model_.caret_home();
                else if (k == SDLK_END) model_.caret_end();
                else if (ctrl && k == SDLK_a) model_.select_all();
                else if (ctrl && k == SDLK_v && SDL_HasClipboardText()) {
                    char* clip = SDL_GetClipboardText();
                    if (clip) model_.insert(clip);
                    // The caller owns SDL's clipboard copy; SDL_free also accepts null.
                    SDL_free(clip);
                }
            }
            // Other keys count as handled even when they did nothing, which keeps them from the
            // game; F11 passes through.
            return k != SDLK_F11;
        }
        case SDL_KEYUP: return true;
        case SDL_TEXTINPUT:
            if (focused_) {
                // The committed text replaces the composition. Left in place, the composition
                // would be drawn next to the text it became.
                model_.set_composition({});
                model_.insert(e.text.text);
            }
            return true;
        case SDL_TEXTEDITING:
            if (focused_) model_.set_composition(e.edit.text);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse click. The finger event already presses, so
            // that second report is skipped.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const FieldPoint p = to_field(box, e.button.x * sx, e.button.y * sy);
                press(p.x, p.y);
            }
            return true;
        case SDL_FINGERDOWN: {
            // SDL gives finger positions as fractions from 0 to 1, so they scale by the output
            // size, not by the window scale used for the mouse.
            const FieldPoint p = to_field(box, e.tfinger.x * ow, e.tfinger.y * oh);
            press(p.x, p.y);
            return true;
        }
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return true;
        default: return false;
    }
}

void NameDialog::draw(SdlCanvas& c) {
    if (!open_) return;
    c.fill_rect(0, 0, view_width, view_height, black, 0.6);
    if (panel_sprite_ != no_sprite)
        stretch(c, panel_sprite_, panel);
    else
        c.fill_rect(panel.x1, panel.y1, panel.x2, panel.y2, plain_panel, 0.97);
    c.draw_text(face_, prompt_, 240, panel.y1 + 48, HAlign::center, VAlign::middle, white, 1);

    c.fill_rect(field.x1 - 3, field.y1 - 3, field.x2 + 3, field.y2 + 3, focused_ ? selection : field_rim, 1);
    c.fill_rect(field.x1, field.y1, field.x2, field.y2, field_colour, 1);
    const std::string& text = model_.text();
    // The name as the table will lay it out, with what the input method is composing at the
    // caret: one line in its own direction, so that letters join across the caret.
    const std::size_t at = model_.caret();
    const std::string& composing = model_.composition();
    // The caret is an offset into the string's bytes. With "Ana", the caret at 1 and "xy" being
    // composed, this shows "Axyna".
    const std::string shown = text.substr(0, at) + composing + text.substr(at);
    // The whole name stays inside the field with its padding, left of the counter: a long one
    // is set smaller.
    BitmapFont small = face_;
    small.size = small_size;
    const std::size_t n = characters(text);
    const std::string count = std::to_string(n) + "/" + std::to_string(kept_characters);
    const double count_w = c.ready_text_width(small_size, count);
    // What is left of the field's width after 28 units of padding, the counter and a gap of 10. A
    // counter 50 wide leaves 340 - 28 - 50 - 10 = 252.
    const double inner = field.x2 - field.x1 - 28 - count_w - 10;
    BitmapFont face = face_;
    const double full = c.ready_text_width(text_size, shown);
    // A name 315 wide in a room of 252 is set at 28 * 252 / 315 = 22.4. The size stops at 12, so a
    // very long name can still be wider than the room.
    if (full > inner) face.size = std::max(12.0, text_size * inner / full);
    const double caret_at = c.ready_caret_x(face.size, shown, at + composing.size());
    // When the caret would pass the room's right end, the text moves left by the excess, which
    // puts the caret exactly at that end.
    const double x0 = field.x1 + 14 - std::max(0.0, caret_at - inner);
    const double mid = (field.y1 + field.y2) / 2;
    if (model_.all_selected()) {
        // The highlight is measured at the size chosen above, so it matches the text drawn over
        // it.
        const double w = c.ready_text_width(face.size, text);
        c.fill_rect(x0 - 2, field.y1 + 10, x0 + w + 2, field.y2 - 10, selection, 1);
        c.draw_text(face, text, x0, mid, HAlign::left, VAlign::middle, white, 1);
    } else {
        c.draw_text(face, shown, x0, mid, HAlign::left, VAlign::middle, ink, 1);
        if (!composing.empty()) {
            // Underlined from where the composition starts to where it ends, in either direction.
            const double from = c.ready_caret_x(face.size, shown, at);
            c.fill_rect(x0 + std::min(from, caret_at), field.y2 - 14, x0 + std::max(from, caret_at), field.y2 - 12,
                        selection, 1);
        }
    }
    // Half a second on, half a second off: at 1200 ms the quotient is 2, even, so the caret shows.
    if (focused_ && (SDL_GetTicks() / 500) % 2 == 0)
        c.fill_rect(x0 + caret_at, field.y1 + 10, x0 + caret_at + 2, field.y2 - 10, ink, 1);

    // How much of the name the table will keep, inside the field's right end.
    c.draw_text(small, count, field.x2 - 12, mid, HAlign::right, VAlign::middle, n > kept_characters ? warning : counter, 1);

    button(c, cancel_button, cancel_colour, "CANCEL", face_);
    button(c, ok_button, ok_colour, "OK", face_);
}

}  // namespace plk
