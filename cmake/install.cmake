# Installing the desktop game: the binary, its data (the font and its licence), the desktop
# entry, icons rendered from the game's own art, and the AppStream metainfo.
if(NOT TARGET plinkora)
  return()
endif()

set(PLK_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/plinkora)

# The build tree keeps the data beside the game (build/share/plinkora), where the game looks
# after the installed places; no build path is compiled into the binary.
set(PLK_BUILD_DATA ${CMAKE_BINARY_DIR}/share/plinkora)
configure_file(${PLINKORA_FONT_PATH} ${PLK_BUILD_DATA}/fonts/Comfortaa-Bold.ttf COPYONLY)
if(PLINKORA_FONT_LICENSE)
  configure_file(${PLINKORA_FONT_LICENSE} ${PLK_BUILD_DATA}/fonts/Comfortaa-LICENSE COPYONLY)
endif()

# Icons at the sizes desktops look for, down to the 16 px of menus and title bars; the largest
# also serves where any size will do.
set(PLK_ICON_SIZES 16 24 32 48 64 128 256 512)
set(PLK_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(PLK_ICONS)
foreach(size ${PLK_ICON_SIZES})
  list(APPEND PLK_ICONS ${PLK_ICON_DIR}/${size}.png)
endforeach()
add_custom_command(OUTPUT ${PLK_ICONS}
  COMMAND make_icons ${PLK_ICON_DIR} ${PLK_ICON_SIZES}
  DEPENDS make_icons
  COMMENT "Rendering the game's icons")
add_custom_target(plinkora_icons ALL DEPENDS ${PLK_ICONS})
if(TARGET test_desktop)
  target_compile_definitions(test_desktop PRIVATE PLINKORA_MAKE_ICONS="$<TARGET_FILE:make_icons>")
  add_dependencies(test_desktop make_icons)
endif()

configure_file(${CMAKE_SOURCE_DIR}/assets/desktop/${PLK_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/${PLK_APP_ID}.metainfo.xml @ONLY)

# The AppStream file's screenshots, drawn by the simulator: build/screenshots/*.png are the
# files its addresses on the game's page serve.
add_custom_target(plinkora_screenshots
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/screenshots
  COMMAND plinkora-sim --frames 200 --screenshot 190:${CMAKE_BINARY_DIR}/screenshots/title.png
  COMMAND plinkora-sim --frames 1201 --input ${CMAKE_SOURCE_DIR}/bench/busy_replay.txt
          --screenshot 1200:${CMAKE_BINARY_DIR}/screenshots/play.png
  DEPENDS plinkora-sim
  COMMENT "Drawing the AppStream screenshots")

# Uninstalling by the manifest, empty folders too (cmake/uninstall.cmake says how).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake)

if(PLINKORA_TESTS)
  # An install into a scratch prefix holds every part, and uninstalling it leaves nothing;
  # its manifest is its own, so the build's install_manifest.txt is left alone.
  string(REPLACE ";" "," plk_icon_sizes_arg "${PLK_ICON_SIZES}")
  add_test(NAME install_and_uninstall
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DICON_SIZES=${plk_icon_sizes_arg} -DAPP_ID=${PLK_APP_ID}
            -P ${CMAKE_SOURCE_DIR}/cmake/install_test.cmake)
  add_test(NAME windows_readme
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/readme_txt_test.cmake)
  find_program(PLK_APPSTREAMCLI appstreamcli)
  if(PLK_APPSTREAMCLI)
    add_test(NAME appstream_metainfo
      COMMAND ${PLK_APPSTREAMCLI} validate --no-net --pedantic ${CMAKE_BINARY_DIR}/${PLK_APP_ID}.metainfo.xml)
  endif()
endif()

install(TARGETS plinkora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PLINKORA_FONT_PATH} DESTINATION ${PLK_DATA_SUBDIR}/fonts)
if(PLINKORA_FONT_LICENSE)
  install(FILES ${PLINKORA_FONT_LICENSE} DESTINATION ${PLK_DATA_SUBDIR}/fonts RENAME Comfortaa-LICENSE)
endif()
install(FILES assets/desktop/${PLK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${PLK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${PLK_ICON_SIZES})
  install(FILES ${PLK_ICON_DIR}/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PLK_APP_ID}.png)
endforeach()
