#pragma once
// UTF-8 as the game meets it in names: decoding that never fails, and where a character as a
// reader sees it (a letter with its marks, a conjunct, a syllable of Korean jamo, an emoji
// sequence) ends, by the Unicode rules for grapheme clusters.
#include <cstddef>
#include <string_view>

namespace plk {

// The code point at `at`, moving `at` past it; U+FFFD for a byte that starts no well-formed
// character (an overlong form, a surrogate, a stray or cut-off byte), which is passed alone.
char32_t utf8_decode(std::string_view text, std::size_t& at);
// True when the bytes from `at` to `end` are a well-formed character, not a stand-in for bad ones.
bool utf8_well_formed(std::string_view text, std::size_t at, std::size_t end);

// The end of the character that starts at `at` (a byte that is no well-formed character is one
// on its own).
std::size_t next_character(std::string_view text, std::size_t at);
// An emoji shown as a picture by default (the pictographs from U+1F000 on, the regional
// indicators that pair into flags), for which a colour face is wanted.
bool emoji_picture(char32_t);
// Whether the text may be cut just before the byte at `at` without tearing a character.
bool character_boundary(std::string_view text, std::size_t at);

}  // namespace plk
