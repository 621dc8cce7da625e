#include "runtime/sdl/name_dialog.hpp"

#include <cmath>

#include "runtime/sdl/sdl_canvas.hpp"

namespace plk {
namespace {

constexpr double text_size = 28;
constexpr Color panel_colour{38, 44, 74};
constexpr Color field_colour{250, 250, 255};
constexpr Color ink{30, 30, 40};
constexpr Color selection{70, 120, 230};
constexpr Color ok_colour{60, 170, 90};
constexpr Color cancel_colour{200, 70, 70};

}  // namespace

NameDialog::NameDialog() {
    face_.name = "dialog";
    face_.ready_made = true;
    face_.size = text_size;
}

NameDialog::~NameDialog() {
    if (open_) SDL_StopTextInput();
}

void NameDialog::open(int request, std::string_view prompt, std::string_view default_text) {
    open_ = true;
    request_ = request;
    prompt_ = prompt;
    model_.open(default_text);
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
    answer_ = DialogAnswer{request_, ok, ok ? model_.text() : std::string()};
    open_ = false;
    set_focus(false);
    model_.set_composition({});
}

std::optional<DialogAnswer> NameDialog::take_answer() {
    std::optional<DialogAnswer> a = std::move(answer_);
    answer_.reset();
    return a;
}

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
                    SDL_free(clip);
                }
            }
            return k != SDLK_F11;
        }
        case SDL_KEYUP: return true;
        case SDL_TEXTINPUT:
            if (focused_) {
                model_.set_composition({});
                model_.insert(e.text.text);
            }
            return true;
        case SDL_TEXTEDITING:
            if (focused_) model_.set_composition(e.edit.text);
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                const FieldPoint p = to_field(box, e.button.x * sx, e.button.y * sy);
                press(p.x, p.y);
            }
            return true;
        case SDL_FINGERDOWN: {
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
    c.fill_rect(panel.x1, panel.y1, panel.x2, panel.y2, panel_colour, 0.97);
    c.draw_text(face_, prompt_, 240, 295, HAlign::center, VAlign::middle, white, 1);

    c.fill_rect(field.x1, field.y1, field.x2, field.y2, field_colour, 1);
    if (focused_) {
        c.fill_rect(field.x1 - 3, field.y1 - 3, field.x2 + 3, field.y1, selection, 1);
        c.fill_rect(field.x1 - 3, field.y2, field.x2 + 3, field.y2 + 3, selection, 1);
    }
    const std::string& text = model_.text();
    const std::string before = text.substr(0, model_.caret());
    const std::string after = text.substr(model_.caret());
    const double inner = field.x2 - field.x1 - 20;
    const double caret_at = c.ready_text_width(text_size, before + model_.composition());
    // Keep the caret in view when the text is wider than the field.
    const double x0 = field.x1 + 10 - std::max(0.0, caret_at - inner);
    const double mid = (field.y1 + field.y2) / 2;
    if (model_.all_selected()) {
        const double w = c.ready_text_width(text_size, text);
        c.fill_rect(x0, field.y1 + 10, x0 + w, field.y2 - 10, selection, 1);
        c.draw_text(face_, text, x0, mid, HAlign::left, VAlign::middle, white, 1);
    } else {
        c.draw_text(face_, before, x0, mid, HAlign::left, VAlign::middle, ink, 1);
        const double comp_x = x0 + c.ready_text_width(text_size, before);
        if (!model_.composition().empty()) {
            c.draw_text(face_, model_.composition(), comp_x, mid, HAlign::left, VAlign::middle, selection, 1);
            c.fill_rect(comp_x, field.y2 - 14, x0 + caret_at, field.y2 - 12, selection, 1);
        }
        c.draw_text(face_, after, x0 + caret_at, mid, HAlign::left, VAlign::middle, ink, 1);
    }
    if (focused_ && (SDL_GetTicks() / 500) % 2 == 0)
        c.fill_rect(x0 + caret_at, field.y1 + 10, x0 + caret_at + 2, field.y2 - 10, ink, 1);

    for (const auto& [r, colour, label] : {std::tuple{cancel_button, cancel_colour, "CANCEL"},
                                           std::tuple{ok_button, ok_colour, "OK"}}) {
        c.fill_rect(r.x1, r.y1, r.x2, r.y2, colour, 1);
        c.draw_text(face_, label, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, HAlign::center, VAlign::middle, white, 1);
    }
}

}  // namespace plk
