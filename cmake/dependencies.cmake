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

if(PLINKORA_DESKTOP)
  find_package(SDL2 REQUIRED)
  if(WIN32)
    # Built from Debian's sources by tools/windows/build_deps.sh, with CMake package files.
    # Windows finds the faces for what the game's face lacks in its own Fonts folder.
    find_package(SDL2_mixer REQUIRED)
    set(SDL2_MIXER_LIBRARIES SDL2_mixer::SDL2_mixer)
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
    # Posting finished runs to a score server (Debian builds cpp-httplib as a library whose flags
    # must match the ones it was built with).
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
endif()

if(PLINKORA_TESTS)
  find_package(GTest REQUIRED)
endif()
