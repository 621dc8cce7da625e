# The browser build and its host-side checks.
#
# Under emscripten (emcmake): the game as build-web/index.html with its .js and .wasm, over
# the web backend in runtime/web/; the core and game libraries are the same as everywhere.
# Natively: the web backend's browser-free logic gets a test suite of its own, and the
# browser test can be added to CTest with -DPLINKORA_BROWSER_TEST=ON.

if(EMSCRIPTEN)
  # Supplies floating-point to_chars/from_chars that this emscripten's C++ library lacks.
  target_compile_options(plinkora_runtime PUBLIC
    "SHELL:-include ${CMAKE_SOURCE_DIR}/runtime/web/charconv_compat.hpp")

  file(GLOB PLK_WEB_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/runtime/web/*.cpp)
  add_executable(plinkora-web ${CMAKE_SOURCE_DIR}/app/plinkora_web.cpp ${PLK_WEB_SRC})
  target_link_libraries(plinkora-web PRIVATE plinkora_launch)
  # emcc writes index.js and index.wasm; the page is the shell with the script filled in
  # (emcc's own HTML step needs a minifier that this emscripten does not run).
  set_target_properties(plinkora-web PROPERTIES
    OUTPUT_NAME index SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set(PLK_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/index.html)
  set(PLK_WEB_GLUE ${CMAKE_SOURCE_DIR}/web/plinkora.js)
  file(READ ${PLK_WEB_SHELL} page)
  string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"index.js\"></script>" page "${page}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/index.html CONTENT "${page}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PLK_WEB_SHELL})

  # The face is embedded at the path the art code looks for first, so no setting is needed.
  target_link_options(plinkora-web PRIVATE
    --closure=0
    --pre-js=${PLK_WEB_GLUE}
    "SHELL:--embed-file ${PLINKORA_FONT_PATH}@${PLINKORA_FONT_PATH}"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_plk_web_start,_plk_web_state_json
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8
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
    target_link_libraries(test_web PRIVATE plinkora_runtime GTest::gtest GTest::gtest_main)
    if(CMAKE_CROSSCOMPILING)
      # One run under the emulator, as the other suites of a cross build.
      add_test(NAME web COMMAND test_web)
      set_tests_properties(web PROPERTIES LABELS web)
    else()
      gtest_discover_tests(test_web DISCOVERY_TIMEOUT 60 PROPERTIES LABELS web)
    endif()
  endif()
endif()

# Builds the web version with emscripten if needed and drives it in headless Chromium.
option(PLINKORA_BROWSER_TEST "Add the browser test of the web build to CTest" OFF)
if(PLINKORA_BROWSER_TEST)
  add_test(NAME web_browser COMMAND ${CMAKE_SOURCE_DIR}/web/run_browser_test.sh)
  set_tests_properties(web_browser PROPERTIES LABELS web TIMEOUT 900 RUN_SERIAL ON)
endif()
