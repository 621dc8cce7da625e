# The Windows game, cross-built with cmake/mingw-w64.cmake (tools/windows/build.sh does it all):
# plinkora.exe with its icon, version and manifest among its resources, its data beside it in
# the build tree as in the zip, and the zip a player unpacks (target plinkora_zip).
if(NOT TARGET plinkora)
  return()
endif()

# A game window with no console behind it; SDL2main supplies the WinMain that calls main.
set_target_properties(plinkora PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(plinkora PRIVATE SDL2::SDL2main)

# The icon is rendered from the game's own art by make_icons built for this machine (this build's
# would be a Windows program); the script passes its path.
if(NOT PLK_HOST_MAKE_ICONS OR NOT EXISTS "${PLK_HOST_MAKE_ICONS}")
  message(FATAL_ERROR "PLK_HOST_MAKE_ICONS must name the host's make_icons (tools/windows/build.sh builds it)")
endif()
set(PLK_ICO ${CMAKE_BINARY_DIR}/plinkora.ico)
add_custom_command(OUTPUT ${PLK_ICO}
  COMMAND ${PLK_HOST_MAKE_ICONS} --ico ${PLK_ICO} 16 20 24 32 40 48 64 128 256
  DEPENDS ${PLK_HOST_MAKE_ICONS}
  COMMENT "Rendering the game's Windows icon")

set(PLK_MANIFEST ${CMAKE_SOURCE_DIR}/assets/windows/plinkora.exe.manifest)
configure_file(${CMAKE_SOURCE_DIR}/assets/windows/plinkora.rc.in ${CMAKE_BINARY_DIR}/plinkora.rc @ONLY)
target_sources(plinkora PRIVATE ${CMAKE_BINARY_DIR}/plinkora.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/plinkora.rc PROPERTIES OBJECT_DEPENDS "${PLK_ICO};${PLK_MANIFEST}")

# The build tree holds what the zip holds, so the exe runs from here as it will from the zip.
# The data beside the game as in the Linux build tree (share/plinkora), where the game looks.
target_link_libraries(plinkora_sdl PUBLIC shell32 ole32)  # the Fonts folders, for fallback faces
target_link_libraries(plinkora_sdl PUBLIC winhttp)  # posts to a score server, https with the system's certificates
configure_file(${PLINKORA_FONT_PATH} ${CMAKE_BINARY_DIR}/share/plinkora/fonts/Comfortaa-Bold.ttf COPYONLY)
if(PLINKORA_FONT_LICENSE)
  configure_file(${PLINKORA_FONT_LICENSE} ${CMAKE_BINARY_DIR}/share/plinkora/fonts/Comfortaa-LICENSE.txt COPYONLY)
endif()
set(PLK_DLLS ${PLK_WINDOWS_PREFIX}/bin/SDL2.dll ${PLK_WINDOWS_PREFIX}/bin/SDL2_mixer.dll
  ${PLK_WINDOWS_PREFIX}/bin/libfribidi-0.dll)
foreach(dll ${PLK_DLLS})
  configure_file(${dll} ${CMAKE_BINARY_DIR} COPYONLY)
endforeach()

# The zip: Plinkora/ with the exe and DLLs (symbols stripped), the font, the licences, the README.
set(PLK_ZIP_NAME plinkora-${PROJECT_VERSION}-windows-x64)
set(PLK_STAGE ${CMAKE_BINARY_DIR}/zip/Plinkora)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${PLK_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PLK_STAGE}/share/plinkora/fonts ${PLK_STAGE}/licenses
  COMMAND ${CMAKE_STRIP} -o ${PLK_STAGE}/plinkora.exe $<TARGET_FILE:plinkora>
  COMMAND ${CMAKE_STRIP} -o ${PLK_STAGE}/SDL2.dll ${PLK_WINDOWS_PREFIX}/bin/SDL2.dll
  COMMAND ${CMAKE_STRIP} -o ${PLK_STAGE}/SDL2_mixer.dll ${PLK_WINDOWS_PREFIX}/bin/SDL2_mixer.dll
  COMMAND ${CMAKE_STRIP} -o ${PLK_STAGE}/libfribidi-0.dll ${PLK_WINDOWS_PREFIX}/bin/libfribidi-0.dll
  COMMAND ${CMAKE_COMMAND} -E copy ${PLINKORA_FONT_PATH} ${PLK_STAGE}/share/plinkora/fonts/Comfortaa-Bold.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${PLINKORA_FONT_LICENSE} ${PLK_STAGE}/share/plinkora/fonts/Comfortaa-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PLK_WINDOWS_PREFIX}/share/licenses/SDL2/LICENSE.txt ${PLK_STAGE}/licenses/SDL2-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PLK_WINDOWS_PREFIX}/share/licenses/SDL2_mixer/LICENSE.txt ${PLK_STAGE}/licenses/SDL2_mixer-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PLK_WINDOWS_PREFIX}/share/licenses/cpp-httplib/LICENSE.txt ${PLK_STAGE}/licenses/cpp-httplib-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PLK_WINDOWS_PREFIX}/share/licenses/harfbuzz/LICENSE.txt ${PLK_STAGE}/licenses/harfbuzz-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PLK_WINDOWS_PREFIX}/share/licenses/fribidi/LICENSE.txt ${PLK_STAGE}/licenses/fribidi-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/windows/README.txt ${PLK_STAGE}/README.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${PLK_ZIP_NAME}.zip --format=zip Plinkora
  DEPENDS plinkora ${CMAKE_SOURCE_DIR}/assets/windows/README.txt
  COMMENT "Packing ${PLK_ZIP_NAME}.zip")
add_custom_target(plinkora_zip DEPENDS ${CMAKE_BINARY_DIR}/${PLK_ZIP_NAME}.zip)
