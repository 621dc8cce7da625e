#pragma once
// The editing state of the one-line name field: UTF-8 text, a caret, the "everything selected"
// state the dialog opens in, and the input method's composition. No SDL here, so that the
// editing rules can be tested on their own.
#include "runtime/utf8.hpp"
#include <cstddef>
#include <string>
#include <string_view>

namespace plk {

class NameDialogModel {
public:
    // Longer input is refused: the game keeps 16 characters, this only bounds what is held.
    static constexpr std::size_t max_bytes = 256;

    void open(std::string_view default_text);
    // Typed or committed text; replaces the selection. Control characters are dropped.
    void insert(std::string_view utf8);
    // Removes the selection, or else the one whole character before the caret.
    void backspace();
    void caret_left();
    void caret_right();
    void caret_home();
    void caret_end();
    void select_all();
    // The input method's text being composed (shown at the caret, not yet part of the text).
    void set_composition(std::string_view utf8) { composition_ = utf8; }

    const std::string& text() const { return text_; }
    std::size_t caret() const { return caret_; }  // byte offset, always on a character boundary
    bool all_selected() const { return selected_; }
    const std::string& composition() const { return composition_; }

private:
    std::string text_;
    std::size_t caret_ = 0;
    bool selected_ = false;
    std::string composition_;
};

// Byte offset of the character boundary before / after `at` in UTF-8 text.
std::size_t utf8_prev(std::string_view text, std::size_t at);
std::size_t utf8_next(std::string_view text, std::size_t at);

}  // namespace plk
