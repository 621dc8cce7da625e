# Every outside dependency is a Debian package; ./play and ./test install them.
# The host's stb headers and font serve a cross build too (they hold no code for a platform).
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb /usr/include REQUIRED NO_CMAKE_FIND_ROOT_PATH)

# One bold, rounded, freely licensed face for every text of the game (fonts-comfortaa).
find_file(PLINKORA_FONT_PATH Comfortaa-Bold.ttf
  PATHS /usr/share/fonts/truetype/comfortaa /usr/share/fonts/opentype/comfortaa
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PLINKORA_FONT_PATH)
  message(FATAL_ERROR "Comfortaa-Bold.ttf not found: install the fonts-comfortaa package")
endif()
find_file(PLINKORA_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-comfortaa
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# Where a user-perceived character ends, for cutting names alike in every build: tables made
# from the Unicode Character Database (unicode-data) when the build runs.
set(PLK_UCD /usr/share/unicode)
foreach(f auxiliary/GraphemeBreakProperty.txt emoji/emoji-data.txt IndicSyllabicCategory.txt UnicodeData.txt)
  if(NOT EXISTS ${PLK_UCD}/${f})
    message(FATAL_ERROR "${PLK_UCD}/${f} not found: install the unicode-data package")
  endif()
  list(APPEND PLK_UCD_FILES ${PLK_UCD}/${f})
endforeach()
set(PLK_GRAPHEME_TABLE ${CMAKE_BINARY_DIR}/generated/grapheme_table.cpp)
add_custom_command(OUTPUT ${PLK_GRAPHEME_TABLE}
  COMMAND ${CMAKE_COMMAND} -DUCD=${PLK_UCD} -DOUT=${PLK_GRAPHEME_TABLE} -P ${CMAKE_CURRENT_LIST_DIR}/grapheme_breaks.cmake
  DEPENDS ${PLK_UCD_FILES} ${CMAKE_CURRENT_LIST_DIR}/grapheme_breaks.cmake
  COMMENT "Making the grapheme cluster tables from the Unicode Character Database")

if(PLINKORA_DESKTOP)
  find_package(SDL2 REQUIRED)
  if(WIN32)
    # Built from Debian's sources by tools/windows/build_deps.sh, with CMake package files.
    # Windows finds the faces for what the game's face lacks in its own Fonts folder.
    find_package(SDL2_mixer REQUIRED)
    set(SDL2_MIXER_LIBRARIES SDL2_mixer::SDL2_mixer)
    # HarfBuzz (static) and FriBidi (a DLL), as the Linux build finds them: headers and library.
    find_path(HARFBUZZ_INCLUDE_DIR hb.h PATH_SUFFIXES harfbuzz REQUIRED)
    find_library(HARFBUZZ_LIBRARY NAMES libharfbuzz.a harfbuzz REQUIRED)
    find_path(FRIBIDI_INCLUDE_DIR fribidi.h PATH_SUFFIXES fribidi REQUIRED)
    find_library(FRIBIDI_LIBRARY NAMES libfribidi.dll.a fribidi REQUIRED)
    add_library(PkgConfig::SHAPING INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::SHAPING INTERFACE ${HARFBUZZ_LIBRARY} ${FRIBIDI_LIBRARY})
    target_include_directories(PkgConfig::SHAPING INTERFACE ${HARFBUZZ_INCLUDE_DIR} ${FRIBIDI_INCLUDE_DIR})
    # cpp-httplib as its header alone, from Debian's source of the version the Linux build uses.
    find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
    add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)
    target_include_directories(PkgConfig::HTTPLIB INTERFACE ${HTTPLIB_INCLUDE_DIR})
    target_link_libraries(PkgConfig::HTTPLIB INTERFACE ws2_32)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SDL2_MIXER REQUIRED SDL2_mixer)
    # The system's faces for the characters of names that the game's face lacks.
    pkg_check_modules(FONTCONFIG REQUIRED fontconfig)
    # Names shaped (HarfBuzz) and put in order (FriBidi) as the Unicode rules ask.
    pkg_check_modules(SHAPING REQUIRED IMPORTED_TARGET harfbuzz fribidi)
    # Posting finished runs to a score server (Debian builds cpp-httplib as a library whose flags
    # must match the ones it was built with).
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
endif()

if(PLINKORA_TESTS)
  find_package(GTest REQUIRED)
endif()
