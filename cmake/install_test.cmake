# The install_and_uninstall test: installs the build into a scratch prefix, checks that every
# part is there, uninstalls it by its manifest with cmake/uninstall.cmake and checks that no
# file and no folder is left.
set(scratch ${BUILD}/install-test)
set(prefix ${scratch}/prefix)
file(REMOVE_RECURSE ${scratch})
# A component of its own name keeps the build's install_manifest.txt as it was.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix} -DCMAKE_INSTALL_COMPONENT=Unspecified
          -P ${BUILD}/cmake_install.cmake
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the install failed (${rc})")
endif()
set(manifest ${BUILD}/install_manifest_Unspecified.txt)

string(REPLACE "," ";" sizes "${ICON_SIZES}")
set(expected bin/plinkora share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml)
foreach(size IN LISTS sizes)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
if(EXISTS ${BUILD}/plinkora-server)
  list(APPEND expected bin/plinkora-server share/man/man1/plinkora-server.1 lib/systemd/system/plinkora-server.service)
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(size 16 24 32)
  list(FIND sizes ${size} at)
  if(at LESS 0)
    message(FATAL_ERROR "no ${size} px icon")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -P ${SOURCE}/cmake/uninstall.cmake
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the uninstall failed (${rc})")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${prefix}/*)
if(left)
  string(REPLACE ";" "\n  " left "${left}")
  message(FATAL_ERROR "left after uninstalling:\n  ${left}")
endif()
file(REMOVE_RECURSE ${scratch})
file(REMOVE ${manifest})
