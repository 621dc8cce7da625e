/*
 * Expands the kind list twice, into full rows that are indexed by Kind and into bare names that
 * are searched by text.
 */
#include "game/kinds.hpp"

#include <array>

#include "assets/content.hpp"
#include "game/depths.hpp"

namespace plk {
namespace {

// The depth column is pasted after depth::, so a row can name only a constant of that namespace.
#define PLK_KIND_ROW(n, s, d, p) {#n, Sprite::s, depth::d, p},
constexpr std::array<KindRow, kind_count> rows{{PLK_KINDS(PLK_KIND_ROW)}};
#undef PLK_KIND_ROW

#define PLK_KIND_NAME(n, s, d, p) #n,
constexpr std::array<std::string_view, kind_count> names{PLK_KINDS(PLK_KIND_NAME)};
#undef PLK_KIND_NAME

}  // namespace

std::span<const KindRow> kind_table() { return rows; }
const KindRow& kind_row(Kind k) { return rows[static_cast<std::size_t>(k)]; }
std::string_view name_of(Kind k) { return kind_row(k).name; }
std::optional<Kind> kind_named(std::string_view n) { return id_named<Kind>(names, n); }

}  // namespace plk
