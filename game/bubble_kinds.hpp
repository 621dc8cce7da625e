#pragma once
// The growing bubble kinds as the game and its subsystems read them: the rows of
// assets/bubble_rows.hpp with their kinds, and the facts of the life bubble that the same lists
// (labels, respawn, sweep, field) carry beside them.
#include <array>
#include <cstddef>
#include <iterator>

#include "assets/content.hpp"
#include "game/kinds.hpp"

namespace plk {

struct BubbleKind : BubbleFacts {
    Kind kind;
    Sprite sprite;
};

#define PLK_BUBBLE_KIND(A, k, s, ...) BubbleKind{BubbleFacts{__VA_ARGS__}, Kind::k, Sprite::s},
inline constexpr std::array bubble_kinds{PLK_BUBBLES(PLK_BUBBLE_KIND, _)};
#undef PLK_BUBBLE_KIND

// The row of a growing bubble kind; the plain bubble's for any other kind.
constexpr const BubbleKind& bubble_kind(Kind k) {
    for (const BubbleKind& b : bubble_kinds)
        if (b.kind == k) return b;
    return bubble_kinds[0];
}
constexpr bool is_growing_bubble(Kind k) {
    for (const BubbleKind& b : bubble_kinds)
        if (b.kind == k) return true;
    return false;
}

// The growing bubble kinds, each as often as its row's `copies` column says and in the rows'
// order, followed by the kinds of `then`: for the lists that carry bubble kinds beside others.
template <auto copies, const auto& then>
constexpr auto bubble_kinds_then() {
    constexpr std::size_t n = [] {
        std::size_t n = std::size(then);
        for (const BubbleKind& b : bubble_kinds) n += static_cast<std::size_t>(b.*copies);
        return n;
    }();
    std::array<Kind, n> list{};
    std::size_t at = 0;
    for (const BubbleKind& b : bubble_kinds)
        for (int i = 0; i < static_cast<int>(b.*copies); ++i) list[at++] = b.kind;
    for (Kind k : then) list[at++] = k;
    return list;
}

// The life bubble's pop gives health, shown by a label of its own.
inline constexpr int life_bubble_health = 5;
inline constexpr int life_label_code = 2;

namespace detail {
// Kinds may share a label code only where the label would read the same; the life bubble's
// code is its own, drawn in the health style.
constexpr bool label_codes_fit() {
    for (const BubbleKind& a : bubble_kinds) {
        if (a.label_code < 0 || a.label_code == life_label_code) return false;
        for (const BubbleKind& b : bubble_kinds)
            if (a.label_code == b.label_code && a.points != b.points) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::label_codes_fit(), "a label code shows one number of points");

}  // namespace plk
