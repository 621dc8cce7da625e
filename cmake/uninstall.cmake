# Uninstalls what an install put down, by its manifest, and the folders that are left empty:
#   cmake -P cmake/uninstall.cmake [-DMANIFEST=build/install_manifest.txt]
# (or: cmake --build build --target uninstall). A folder is removed only when it is empty and
# lies below the folder all installed files share (the prefix), so nothing of the prefix itself
# or above it, nor a folder that holds anything else, is touched.
if(NOT MANIFEST)
  set(MANIFEST ${CMAKE_CURRENT_LIST_DIR}/../build/install_manifest.txt)
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "no install manifest at ${MANIFEST}: nothing was installed from that build")
endif()
file(STRINGS "${MANIFEST}" files)
if(NOT files)
  return()
endif()

# The deepest folder that holds every installed file.
list(GET files 0 first)
get_filename_component(common "${first}" DIRECTORY)
foreach(f IN LISTS files)
  while(NOT f MATCHES "^${common}/")
    get_filename_component(common "${common}" DIRECTORY)
  endwhile()
endforeach()

set(folders)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND folders "${dir}")
endforeach()

# Deepest first, each folder and then its parents while they are empty.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  while(dir MATCHES "^${common}/" AND IS_DIRECTORY "${dir}")
    file(GLOB left "${dir}/*" "${dir}/.*")
    if(left)
      break()
    endif()
    message(STATUS "Removing the empty folder ${dir}")
    file(REMOVE_RECURSE "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
