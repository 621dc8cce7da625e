#pragma once
// The scene descriptions and the scene order, compiled in (cmake/embed.cmake writes the table),
// so the simulator and the tests need no data directory.
#include <string_view>

namespace plk {

// The text of an embedded file by its name; empty when there is none.
std::string_view embedded_file(std::string_view name);

}  // namespace plk
