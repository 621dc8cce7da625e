#pragma once
// Names typed in any script, put in the order and form in which they are drawn, glyph after
// glyph from left to right: runs of right-to-left letters (Hebrew, Arabic) turned around, and
// Arabic letters in the joined form that their neighbours ask for. A plain left-to-right
// paragraph; digits and Latin inside a right-to-left run keep their own order.
#include <string>
#include <string_view>

namespace plk {

std::u32string display_order(std::string_view utf8);

}  // namespace plk
