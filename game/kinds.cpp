#include "game/kinds.hpp"

#include <array>

#include "assets/content.hpp"

namespace plk {
namespace {

#define PLK_NAME_ITEM(n) #n,
constexpr std::array<std::string_view, kind_count> kind_names{PLK_KINDS(PLK_NAME_ITEM)};
#undef PLK_NAME_ITEM

}  // namespace

std::string_view name_of(Kind k) { return kind_names[static_cast<std::size_t>(k)]; }
std::optional<Kind> kind_named(std::string_view n) { return id_named<Kind>(kind_names, n); }

}  // namespace plk
