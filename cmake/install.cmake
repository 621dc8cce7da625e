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

# Icons at the sizes desktops look for; the largest also serves where any size will do.
set(PLK_ICON_SIZES 48 64 128 256 512)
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
