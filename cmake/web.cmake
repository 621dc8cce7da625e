# The browser build and its host-side checks.
#
# Under emscripten (emcmake): the game as a deployable site in build-web/site/ (the page, its
# .js and .wasm, the web app manifest, the icons, the install dialog's screenshots and the
# offline worker), over the web backend
# in runtime/web/; the core and game libraries are the same as everywhere.
# Natively: the web backend's browser-free logic gets a test suite of its own, and the
# browser test can be added to CTest with -DPLINKORA_BROWSER_TEST=ON.

if(EMSCRIPTEN)
  # Supplies floating-point to_chars/from_chars that this emscripten's C++ library lacks.
  target_compile_options(plinkora_runtime PUBLIC
    "SHELL:-include ${CMAKE_SOURCE_DIR}/runtime/web/charconv_compat.hpp")

  # The splash's picture is drawn by code before the page shows the game: the painter, the
  # screens' recipes and the lettering are worth speed over size (about 5 times faster). emcc
  # turns inlining off for any file that it sees -Os for, which leaves a call per pixel, so
  # that is undone for them too. The rest of the art is made in the splash's spare time.
  set(PLK_WEB_FAST_SRC raster.cpp render.cpp screens.cpp text.cpp fonts.cpp)
  list(TRANSFORM PLK_WEB_FAST_SRC PREPEND ${CMAKE_SOURCE_DIR}/assets/art/)
  set_source_files_properties(${PLK_WEB_FAST_SRC} TARGET_DIRECTORY plinkora_assets
    PROPERTIES COMPILE_OPTIONS "-sINLINING_LIMIT=0")

  add_executable(plinkora-web ${CMAKE_SOURCE_DIR}/app/plinkora_web.cpp ${CMAKE_SOURCE_DIR}/app/web_watch.cpp
    ${CMAKE_SOURCE_DIR}/app/web_saves.cpp)
  target_link_libraries(plinkora-web PRIVATE plinkora_launch plinkora_web)
  # emcc writes index.js and index.wasm into the site; the page is the shell with the script
  # filled in (emcc's own HTML step needs a minifier that this emscripten does not run).
  set(PLK_SITE ${CMAKE_BINARY_DIR}/site)
  set_target_properties(plinkora-web PROPERTIES
    OUTPUT_NAME index SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PLK_SITE})
  set(PLK_WEB_GLUE ${CMAKE_SOURCE_DIR}/web/painter.js ${CMAKE_SOURCE_DIR}/web/plinkora.js ${CMAKE_SOURCE_DIR}/web/saves.js)

  # The launcher's icons, drawn by the game's own art code run under node.
  find_program(PLK_NODE NAMES node nodejs REQUIRED)
  # One file: this node has a fetch() that cannot read the .wasm beside the script.
  target_link_options(make_icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sSINGLE_FILE=1)
  set(PLK_WEB_ICONS ${PLK_SITE}/icons/192.png ${PLK_SITE}/icons/512.png
    ${PLK_SITE}/icons/maskable-192.png ${PLK_SITE}/icons/maskable-512.png)
  add_custom_command(OUTPUT ${PLK_WEB_ICONS}
    COMMAND ${PLK_NODE} $<TARGET_FILE:make_icons> ${PLK_SITE}/icons 192 512
    COMMAND ${PLK_NODE} $<TARGET_FILE:make_icons> --maskable ${PLK_SITE}/icons 192 512
    DEPENDS make_icons
    COMMENT "Rendering the web app's icons")

  # The install dialog's pictures of the game, made by the game itself under node from a
  # script of play: a run and the title on a phone, and the run on a wide screen with the
  # backdrop carried on beside the field. Only the dialog fetches them: not in the offline copy.
  target_link_options(make_screenshots PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
  set(PLK_WEB_SHOTS ${PLK_SITE}/screenshots/narrow-play.png ${PLK_SITE}/screenshots/narrow-title.png
    ${PLK_SITE}/screenshots/wide-play.png)
  add_custom_command(OUTPUT ${PLK_WEB_SHOTS}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLK_SITE}/screenshots
    COMMAND ${PLK_NODE} $<TARGET_FILE:make_screenshots> ${CMAKE_SOURCE_DIR}/web/screenshots.txt
      600:960x1600:${PLK_SITE}/screenshots/narrow-play.png 300:960x1600:${PLK_SITE}/screenshots/narrow-title.png
      600:1920x1200:${PLK_SITE}/screenshots/wide-play.png
    DEPENDS make_screenshots ${CMAKE_SOURCE_DIR}/web/screenshots.txt
    COMMENT "Rendering the web app's screenshots")

  # The page, the manifest and the worker that lists this version's files by hash; then each
  # of them compressed (gzip and brotli) beside it, for a server to send as they are.
  # The others are byproducts, not outputs: make would touch an output after the command,
  # and a compressed copy goes with its file's very time.
  add_custom_command(OUTPUT ${PLK_SITE}/sw.js
    BYPRODUCTS ${PLK_SITE}/index.html ${PLK_SITE}/manifest.webmanifest ${PLK_SITE}/watch.html ${PLK_SITE}/watch.js
    COMMAND ${CMAKE_COMMAND} -DSITE=${PLK_SITE} -DSRC=${CMAKE_SOURCE_DIR} -DNODE=${PLK_NODE}
      -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
    DEPENDS plinkora-web ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake ${CMAKE_SOURCE_DIR}/web/index.html
      ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
      ${CMAKE_SOURCE_DIR}/web/watch.html ${CMAKE_SOURCE_DIR}/web/watch.js
      ${CMAKE_SOURCE_DIR}/tools/web/precompress.mjs ${PLK_WEB_ICONS}
    COMMENT "Assembling the web site")
  add_custom_target(plinkora-site ALL DEPENDS ${PLK_SITE}/sw.js ${PLK_WEB_ICONS} ${PLK_WEB_SHOTS})

  # The face is embedded at the path the art code looks for first, so no setting is needed;
  # it is the game's TTF without its hinting, renamed as its licence asks of a modified copy.
  find_program(PLK_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(PLK_WEB_FACE ${CMAKE_BINARY_DIR}/face/PlinkoraFace-Bold.ttf)
  add_custom_command(OUTPUT ${PLK_WEB_FACE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/face
    COMMAND ${PLK_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/web_face.py ${PLINKORA_FONT_PATH} ${PLK_WEB_FACE}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/web_face.py ${PLINKORA_FONT_PATH}
    COMMENT "Making the web build's face")
  add_custom_target(plinkora-web-face DEPENDS ${PLK_WEB_FACE})
  add_dependencies(plinkora-web plinkora-web-face)
  set_property(TARGET plinkora-web APPEND PROPERTY LINK_DEPENDS ${PLK_WEB_FACE})
  target_link_options(plinkora-web PRIVATE
    --closure=0
    # The smallest code and allocator: the download has a budget, and the game allocates
    # little once it runs.
    -Oz
    -sMALLOC=emmalloc
    --pre-js=${CMAKE_SOURCE_DIR}/web/painter.js
    --pre-js=${CMAKE_SOURCE_DIR}/web/plinkora.js
    --pre-js=${CMAKE_SOURCE_DIR}/web/saves.js
    "SHELL:--embed-file ${PLK_WEB_FACE}@${PLINKORA_FONT_PATH}"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_plk_web_start,_plk_web_state_json,_plk_web_back,_plk_web_saves_merged,_plk_web_saves_written
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,UTF8ArrayToString
    -sEXIT_RUNTIME=0)
  set_property(TARGET plinkora-web APPEND PROPERTY LINK_DEPENDS ${PLK_WEB_GLUE})

  # The simulator as WebAssembly under node, reading and writing the host's files: the same
  # script through the browser's code and the native one must give the same trace, which is
  # what lets the native score server verify the runs of web players.
  target_link_options(plinkora-sim PRIVATE
    -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1
    -sWASM_ASYNC_COMPILATION=0)
  return()
endif()

if(PLINKORA_TESTS)
  file(GLOB PLK_WEB_TEST_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/*.cpp)
  if(PLK_WEB_TEST_SRC)
    include(GoogleTest)
    # The backend's browser-free logic; the rest of runtime/web/ needs emscripten.
    add_executable(test_web ${PLK_WEB_TEST_SRC}
      ${CMAKE_SOURCE_DIR}/runtime/web/pointer_router.cpp
      ${CMAKE_SOURCE_DIR}/runtime/web/voice_table.cpp
      ${CMAKE_SOURCE_DIR}/runtime/web/music_feed.cpp
      ${CMAKE_SOURCE_DIR}/runtime/web/platform_identity.cpp)
    target_link_libraries(test_web PRIVATE plinkora_web GTest::gtest GTest::gtest_main)
    target_include_directories(test_web PRIVATE ${CMAKE_SOURCE_DIR})  # a test may include anything
    if(CMAKE_CROSSCOMPILING)
      # One run under the emulator, as the other suites of a cross build.
      add_test(NAME web COMMAND test_web)
      set_tests_properties(web PROPERTIES LABELS web)
    else()
      gtest_discover_tests(test_web DISCOVERY_TIMEOUT 60 PROPERTIES LABELS web)
    endif()
  endif()
endif()

if(PLINKORA_TESTS)
  # The site's server: which encoding each browser gets, and which files it never serves.
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME web_serve COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/web/serve_test.py)
    set_tests_properties(web_serve PROPERTIES LABELS web)
  endif()
endif()

# Builds the web version with emscripten if needed and drives it in headless Chromium.
option(PLINKORA_BROWSER_TEST "Add the browser test of the web build to CTest" OFF)
if(PLINKORA_BROWSER_TEST)
  add_test(NAME web_browser COMMAND ${CMAKE_SOURCE_DIR}/web/run_browser_test.sh)
  set_tests_properties(web_browser PROPERTIES LABELS web TIMEOUT 900 RUN_SERIAL ON)
endif()
