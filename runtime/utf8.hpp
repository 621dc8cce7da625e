#pragma once
// UTF-8 as the game meets it in names: decoding that never fails, and where a character as a
// reader sees it (a letter with its combining marks, an emoji with its modifiers) ends.
#include <cstddef>
#include <string_view>

namespace plk {

// The code point at `at`, moving `at` past it; U+FFFD for a byte that starts no well-formed
// character (an overlong form, a surrogate, a stray or cut-off byte), which is passed alone.
char32_t utf8_decode(std::string_view text, std::size_t& at);
// True when the bytes from `at` to `end` are a well-formed character, not a stand-in for bad ones.
bool utf8_well_formed(std::string_view text, std::size_t at, std::size_t end);

// A code point that belongs to the character before it: combining marks, variation selectors,
// emoji modifiers and tags, the joiners. A compact table of the ranges names use; not the
// whole of the Unicode rules.
bool extends_character(char32_t);
// Whether the text may be cut just before the code point at `at` without tearing a character.
bool character_boundary(std::string_view text, std::size_t at);

}  // namespace plk
