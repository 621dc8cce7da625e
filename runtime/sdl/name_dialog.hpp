#pragma once
// The name dialog of the desktop game: an overlay above the field with the prompt, a one-line
// text field (opened holding the default text, all selected), OK and Cancel. Enter is OK and
// Escape is Cancel; while it is open no key or pointer press reaches the game.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/content.hpp"
#include "runtime/font.hpp"
#include "runtime/input.hpp"
#include "runtime/platform/letterbox.hpp"
#include "runtime/platform/name_dialog_model.hpp"

namespace plk {

class SdlCanvas;

class NameDialog {
public:
    NameDialog();
    ~NameDialog();
    NameDialog(const NameDialog&) = delete;
    NameDialog& operator=(const NameDialog&) = delete;

    void open(int request, std::string_view prompt, std::string_view default_text);
    // The game's image to stretch under the dialog (none: a plain panel).
    void set_panel(Sprite s) { panel_sprite_ = s; }
    bool is_open() const { return open_; }
    // True when the event was the dialog's (it then must not reach the game). `box` places the
    // field in output pixels; `scale_x/y` are output pixels per window coordinate.
    bool handle(const SDL_Event&, const Letterbox& box, double scale_x, double scale_y,
                int output_w, int output_h);
    // Drawn in field units over the finished field.
    void draw(SdlCanvas&);
    // The answer, once given; taken once.
    std::optional<DialogAnswer> take_answer();
    const NameDialogModel& model() const { return model_; }

    // Layout in field units, shared by drawing and hit tests.
    struct Rect {
        double x1, y1, x2, y2;
        bool contains(double x, double y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
    };
    static constexpr Rect panel{30, 240, 450, 580};
    static constexpr Rect field{70, 318, 410, 380};
    static constexpr Rect cancel_button{70, 446, 228, 504};
    static constexpr Rect ok_button{252, 446, 410, 504};

private:
    void close(bool ok);
    void set_focus(bool focused);
    void press(double field_x, double field_y);

    Sprite panel_sprite_ = no_sprite;
    bool open_ = false;
    bool focused_ = false;
    int request_ = 0;
    std::string prompt_;
    NameDialogModel model_;
    std::optional<DialogAnswer> answer_;
    BitmapFont face_;
};

}  // namespace plk
