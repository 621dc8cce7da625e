/*
 * Edits one line of UTF-8 text by byte offsets that fall between characters. New text comes in
 * through open and insert, which both filter it with clean, and the caret steps over whole
 * characters with utf8_prev and utf8_next. While everything is selected, backspace clears the text
 * and a caret move only ends the selection.
 */
#include "runtime/platform/name_dialog_model.hpp"

#include <algorithm>

namespace plk {
namespace {

// Bytes after a character's first have the form 10xxxxxx: 0xA9 & 0xC0 gives 0x80, while the lead
// byte 0xC3 gives 0xC0.
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps only well-formed UTF-8 and no control characters: a name is one printable line.
std::string clean(std::string_view in) {
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t start = i;
        const char32_t c = utf8_decode(in, i);
        // A genuine U+FFFD in the input is dropped too, since it looks the same as the decoder's
        // error value.
        if (c == 0xFFFD || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        out.append(in.substr(start, i - start));
    }
    return out;
}

}  // namespace

std::size_t utf8_prev(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    std::size_t i = at - 1;
    while (i > 0 && continuation(static_cast<unsigned char>(text[i]))) --i;
    return i;
}

std::size_t utf8_next(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t i = at + 1;
    while (i < text.size() && continuation(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

void NameDialogModel::open(std::string_view default_text) {
    text_ = clean(default_text.substr(0, std::min(default_text.size(), max_bytes)));
    caret_ = text_.size();
    selected_ = !text_.empty();
    composition_.clear();
}

void NameDialogModel::insert(std::string_view utf8) {
    const std::string add = clean(utf8);
    if (add.empty()) return;
    if (selected_) {
        text_.clear();
        caret_ = 0;
        selected_ = false;
    }
    // All or nothing: with 250 bytes held, 6 more fit and 7 are refused, so no character is cut.
    if (text_.size() + add.size() > max_bytes) return;
    text_.insert(caret_, add);
    caret_ += add.size();
}

void NameDialogModel::backspace() {
    if (selected_) {
        text_.clear();
        caret_ = 0;
        selected_ = false;
        return;
    }
    // With the caret at 0 this gives 0 and the erase removes nothing.
    const std::size_t from = utf8_prev(text_, caret_);
    text_.erase(from, caret_ - from);
    caret_ = from;
}

void NameDialogModel::caret_left() {
    if (selected_) {
        selected_ = false;
        caret_ = 0;
        return;
    }
    caret_ = utf8_prev(text_, caret_);
}

void NameDialogModel::caret_right() {
    if (selected_) {
        selected_ = false;
        caret_ = text_.size();
        return;
    }
    caret_ = utf8_next(text_, caret_);
}

void NameDialogModel::caret_home() {
    selected_ = false;
    caret_ = 0;
}

void NameDialogModel::caret_end() {
    selected_ = false;
    caret_ = text_.size();
}

void NameDialogModel::select_all() {
    selected_ = !text_.empty();
    caret_ = text_.size();
}

}  // namespace plk
