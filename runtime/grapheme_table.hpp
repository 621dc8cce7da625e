#pragma once
// The Unicode properties that decide where a user-perceived character ends, as tables made at
// build time from the Unicode Character Database (cmake/grapheme_breaks.cmake). Rows are sorted
// and do not overlap.
#include <cstdint>
#include <span>

namespace plk::grapheme {

enum class Break : std::uint8_t {
    Other, CR, LF, Control, Extend, ZWJ, Regional_Indicator, Prepend, SpacingMark, L, V, T, LV, LVT
};
// The consonants and viramas of the scripts whose conjuncts are written as one character.
enum class Conjunct : std::uint8_t { None, Consonant, Virama };

struct Span {
    char32_t first, last;
};
template <typename Value>
struct Row {
    char32_t first, last;
    Value value;
};

extern const std::span<const Row<Break>> breaks;
extern const std::span<const Span> pictographs;  // Extended_Pictographic
extern const std::span<const Row<Conjunct>> conjuncts;
extern const std::span<const Span> combining;    // a canonical combining class other than 0

}  // namespace plk::grapheme
