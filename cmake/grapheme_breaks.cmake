# Writes the tables that tell where a user-perceived character ends (runtime/grapheme_table.hpp)
# from the Unicode Character Database that Debian's unicode-data package installs, so every build
# (desktop, Windows, web, the simulator) cuts names alike. Run as a script:
#   cmake -DUCD=/usr/share/unicode -DOUT=file.cpp -P grapheme_breaks.cmake
# Conjuncts of the Indic scripts that join consonants through a virama are kept whole as well:
# their consonants and viramas come from the Indic syllabic categories, the marks between them
# from the combining classes.

# "0915..0939" or "0915" padded to six digits, so that sorting the text sorts the numbers.
function(plk_pad hex out)
  string(LENGTH "${hex}" n)
  while(n LESS 6)
    string(PREPEND hex "0")
    math(EXPR n "${n} + 1")
  endwhile()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# Every "FIRST[..LAST] ; VALUE" line of FILE whose value matches VALUE_REGEX, as sorted
# "FIRST:LAST:VALUE" items.
function(plk_ranges file line_regex out)
  file(STRINGS "${file}" lines REGEX "${line_regex}")
  set(items)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9A-F]+)(\\.\\.([0-9A-F]+))? *; *([A-Za-z_]+)")
      continue()
    endif()
    set(first "${CMAKE_MATCH_1}")
    set(last "${CMAKE_MATCH_3}")
    if(last STREQUAL "")
      set(last "${first}")
    endif()
    plk_pad("${first}" first)
    plk_pad("${last}" last)
    list(APPEND items "${first}:${last}:${CMAKE_MATCH_4}")
  endforeach()
  list(SORT items)
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# C++ rows "{0xFIRST, 0xLAST, VALUE}," of sorted items, runs of adjacent items of one value merged.
function(plk_rows items value_prefix out)
  set(rows "")
  set(open_first "")
  foreach(item IN LISTS items)
    string(REPLACE ":" ";" parts "${item}")
    list(GET parts 0 first)
    list(GET parts 1 last)
    list(GET parts 2 value)
    if(NOT open_first STREQUAL "" AND value STREQUAL open_value)
      math(EXPR next "0x${open_last} + 1" OUTPUT_FORMAT HEXADECIMAL)
      math(EXPR here "0x${first}" OUTPUT_FORMAT HEXADECIMAL)
      if(next STREQUAL here)
        set(open_last "${last}")
        continue()
      endif()
    endif()
    if(NOT open_first STREQUAL "")
      string(APPEND rows "    {0x${open_first}, 0x${open_last}, ${value_prefix}${open_value}},\n")
    endif()
    set(open_first "${first}")
    set(open_last "${last}")
    set(open_value "${value}")
  endforeach()
  if(NOT open_first STREQUAL "")
    string(APPEND rows "    {0x${open_first}, 0x${open_last}, ${value_prefix}${open_value}},\n")
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()

plk_ranges("${UCD}/auxiliary/GraphemeBreakProperty.txt" "^[0-9A-F]" breaks)
plk_ranges("${UCD}/emoji/emoji-data.txt" "; *Extended_Pictographic" pictographs)
set(indic "(DEVANAGARI|BENGALI|GUJARATI|ORIYA|TELUGU|MALAYALAM) ")
plk_ranges("${UCD}/IndicSyllabicCategory.txt" "; *(Consonant|Virama) +# [A-Z][a-z] +(\\[[0-9]+\\] +)?${indic}" conjunct)
# UnicodeData.txt names each code point alone; its canonical combining class is the fourth field.
file(STRINGS "${UCD}/UnicodeData.txt" marked REGEX "^[0-9A-F]+;[^;]*;[^;]*;[1-9][0-9]*;")
set(combining)
foreach(line IN LISTS marked)
  string(REGEX MATCH "^[0-9A-F]+" cp "${line}")
  plk_pad("${cp}" cp)
  list(APPEND combining "${cp}:${cp}:Mark")
endforeach()

plk_rows("${breaks}" "B::" break_rows)
plk_rows("${pictographs}" "" pictograph_rows)
plk_rows("${conjunct}" "C::" conjunct_rows)
plk_rows("${combining}" "" combining_rows)
string(REPLACE ", Extended_Pictographic}" "}" pictograph_rows "${pictograph_rows}")
string(REPLACE ", Mark}" "}" combining_rows "${combining_rows}")

file(STRINGS "${UCD}/auxiliary/GraphemeBreakProperty.txt" version REGEX "^# GraphemeBreakProperty-" LIMIT_COUNT 1)
string(REGEX REPLACE "^# " "" version "${version}")
file(WRITE "${OUT}.tmp" "// Generated from the Unicode Character Database (${UCD}) by cmake/grapheme_breaks.cmake,
// ${version}.
#include \"runtime/grapheme_table.hpp\"

namespace plk::grapheme {

using B = Break;
using C = Conjunct;

const Row<Break> break_rows[] = {
${break_rows}};
const std::span<const Row<Break>> breaks{break_rows};

const Span pictograph_rows[] = {
${pictograph_rows}};
const std::span<const Span> pictographs{pictograph_rows};

const Row<Conjunct> conjunct_rows[] = {
${conjunct_rows}};
const std::span<const Row<Conjunct>> conjuncts{conjunct_rows};

const Span combining_rows[] = {
${combining_rows}};
const std::span<const Span> combining{combining_rows};

}  // namespace plk::grapheme
")
file(RENAME "${OUT}.tmp" "${OUT}")
