/*
 * Decodes UTF-8 and finds where a reader's characters end. next_character decodes each code point,
 * looks its properties up in the range tables, asks breaks_before whether it opens a new
 * character, and only then folds it into the Cluster with advance, so the rules judge it against
 * what came before. The Cluster lives for one call, so a walk has to begin at a character's start.
 */
#include "runtime/utf8.hpp"

#include <algorithm>
#include <span>

#include "runtime/grapheme_table.hpp"

namespace plk {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The properties of one code point that the boundary rules read.
struct Props {
    grapheme::Break brk = grapheme::Break::Other;
    grapheme::Conjunct conjunct = grapheme::Conjunct::None;
    bool pictograph = false;
    bool conjunct_extend = false;  // may stand between a virama and the consonants it joins
};

// Rows must be sorted by first and must not overlap: the only row that can hold c is then the one
// before the first row starting after it. Null when c falls in a gap or before the first row.
template <typename Row>
const Row* find(std::span<const Row> rows, char32_t c) {
    const auto it = std::upper_bound(rows.begin(), rows.end(), c, [](char32_t v, const Row& r) { return v < r.first; });
    if (it == rows.begin() || c > std::prev(it)->last) return nullptr;
    return &*std::prev(it);
}

Props props(char32_t c) {
    using grapheme::Break;
    Props p;
    if (const auto* r = find(grapheme::breaks, c)) p.brk = r->value;
    if (const auto* r = find(grapheme::conjuncts, c)) p.conjunct = r->value;
    p.pictograph = find(grapheme::pictographs, c) != nullptr;
    p.conjunct_extend = p.conjunct == grapheme::Conjunct::None &&
                        (p.brk == Break::ZWJ || (p.brk == Break::Extend && find(grapheme::combining, c)));
    return p;
}

// What the rules remember of the character so far, code point by code point.
struct Cluster {
    Props last;
    int regional = 0;             // regional indicators in a row just before
    bool pictograph = false;      // a pictograph and then only extenders
    bool pictograph_zwj = false;  // ... and then a joiner
    bool consonant = false;       // an Indic consonant and then only marks and viramas
    bool virama = false;          // ... among which a virama
};

// Whether a new character starts before a code point of `p` that follows `c`.
bool breaks_before(const Cluster& c, const Props& p) {
    using grapheme::Break;
    const Break a = c.last.brk, b = p.brk;
    if (a == Break::CR && b == Break::LF) return false;
    // The control tests must come before the one that joins Extend, so that a mark after a line
    // feed starts a character of its own.
    if (a == Break::Control || a == Break::CR || a == Break::LF) return true;
    if (b == Break::Control || b == Break::CR || b == Break::LF) return true;
    if (a == Break::L && (b == Break::L || b == Break::V || b == Break::LV || b == Break::LVT)) return false;
    if ((a == Break::LV || a == Break::V) && (b == Break::V || b == Break::T)) return false;
    if ((a == Break::LVT || a == Break::T) && b == Break::T) return false;
    if (b == Break::Extend || b == Break::ZWJ || b == Break::SpacingMark || a == Break::Prepend) return false;
    if (c.virama && p.conjunct == grapheme::Conjunct::Consonant) return false;
    if (c.pictograph_zwj && a == Break::ZWJ && p.pictograph) return false;
    // c.regional counts the indicators before p: after one the next joins it, after two it breaks,
    // so four in a row make two pairs.
    if (a == Break::Regional_Indicator && b == Break::Regional_Indicator) return c.regional % 2 == 0;
    return true;
}

void advance(Cluster& c, const Props& p) {
    using grapheme::Break;
    c.regional = p.brk == Break::Regional_Indicator ? c.regional + 1 : 0;
    if (p.pictograph) {
        c.pictograph = true;
        c.pictograph_zwj = false;
    } else if (p.brk == Break::ZWJ) {
        // Only a joiner straight after the pictograph and its extenders counts: a second joiner
        // finds pictograph already cleared and turns pictograph_zwj off.
        c.pictograph_zwj = c.pictograph;
        c.pictograph = false;
    } else if (p.brk != Break::Extend) {
        c.pictograph = c.pictograph_zwj = false;
    } else {
        c.pictograph_zwj = false;
    }
    if (p.conjunct == grapheme::Conjunct::Consonant) {
        c.consonant = true;
        c.virama = false;
    } else if (p.conjunct == grapheme::Conjunct::Virama) {
        c.virama = c.consonant;
    } else if (!p.conjunct_extend) {
        c.consonant = c.virama = false;
    }
    c.last = p;
}

}  // namespace

// at must be below text.size(): the lead byte is read unchecked.
char32_t utf8_decode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        ++at;
        return 0xFFFD;
    }
    if (at + static_cast<std::size_t>(extra) >= text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (!continuation(byte(at + static_cast<std::size_t>(k)))) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + static_cast<std::size_t>(k)) & 0x3F);
    }
    // Indexed by extra, which is 1 to 3 here: the least value that needs that many further bytes.
    // C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    at += static_cast<std::size_t>(extra) + 1;
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    return c;
}

bool utf8_well_formed(std::string_view text, std::size_t at, std::size_t end) {
    std::size_t i = at;
    const char32_t c = utf8_decode(text, i);
    // A real U+FFFD decodes to the same value as a failure, so its three bytes are compared to
    // tell them apart.
    return i == end && (c != 0xFFFD || text.substr(at, end - at) == "\xEF\xBF\xBD");
}

std::size_t next_character(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    Cluster cluster;
    std::size_t i = at;
    bool first = true;
    while (i < text.size()) {
        const std::size_t start = i;
        const char32_t c = utf8_decode(text, i);
        // A byte that starts no well-formed character joins nothing, on either side.
        const bool bad = !utf8_well_formed(text, start, i);
        const Props p = bad ? Props{grapheme::Break::Control} : props(c);
        // An empty Cluster reads as Break::Other, after which an ordinary letter breaks; without
        // first, the call would return at itself and the loop in character_boundary would never
        // end.
        if (!first && breaks_before(cluster, p)) return start;
        advance(cluster, p);
        first = false;
    }
    return text.size();
}

bool emoji_picture(char32_t c) {
    if (c < 0x1F000) return false;
    const auto* b = find(grapheme::breaks, c);
    return find(grapheme::pictographs, c) || (b && b->value == grapheme::Break::Regional_Indicator);
}

bool character_boundary(std::string_view text, std::size_t at) {
    if (at == 0 || at >= text.size()) return true;
    // Walks from the first byte because a boundary depends on what precedes it. Overshooting means
    // at lies inside a character: for e and U+0301 with at 1, i goes from 0 to 3.
    std::size_t i = 0;
    while (i < at) i = next_character(text, i);
    return i == at;
}

}  // namespace plk
