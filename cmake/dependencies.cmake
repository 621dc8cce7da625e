# Every outside dependency is a Debian package; ./play and ./test install them.
find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb /usr/include REQUIRED)

# One bold, rounded, freely licensed face for every text of the game (fonts-comfortaa).
find_file(PLINKORA_FONT_PATH Comfortaa-Bold.ttf
  PATHS /usr/share/fonts/truetype/comfortaa /usr/share/fonts/opentype/comfortaa NO_DEFAULT_PATH)
if(NOT PLINKORA_FONT_PATH)
  message(FATAL_ERROR "Comfortaa-Bold.ttf not found: install the fonts-comfortaa package")
endif()
find_file(PLINKORA_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-comfortaa NO_DEFAULT_PATH)

if(PLINKORA_DESKTOP)
  find_package(SDL2 REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2_MIXER REQUIRED SDL2_mixer)
  # The system's faces for the characters of names that the game's face lacks.
  pkg_check_modules(FONTCONFIG REQUIRED fontconfig)
endif()

if(PLINKORA_TESTS)
  find_package(GTest REQUIRED)
endif()
