#pragma once
// Just enough JSON writing for the trace: escaped strings and round-trip numbers.
#include <string>
#include <string_view>

namespace plk::json {

std::string quote(std::string_view text);
std::string number(double v);

}  // namespace plk::json
