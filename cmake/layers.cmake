# The layers of the code as libraries that hold their walls by themselves.
#
# Each layer's headers are linked into a staging directory of its own (build/layers/<target>/,
# with the repository's folder names), and that directory is the layer's only include path. A
# layer's code therefore finds its own headers and those of the layers it links, and nothing
# else: an include of a sibling's or a higher layer's header, in quotes or in angle brackets,
# spelt with "..", with a space after the '#' or through a macro, does not resolve. What a
# relative path still reaches through the source tree, tools/check_layers.sh sees in the
# compiler's dependency files.
#
# Natively, each layer also gets
#   <target>_links    a program of the whole layer and only the layers below it: a call across
#                     a wall through a declaration of its own fails to link (part of every build);
#   <target>_headers  every header of the layer compiled on its own with the layer's include
#                     paths, so an include in a header is held to the header's own layer
#                     (built by the target plinkora_layers, which tools/check_layers.sh builds).

set(PLK_STAGE_ROOT ${CMAKE_BINARY_DIR}/layers)
set(PLK_HEADER_TU_ROOT ${CMAKE_BINARY_DIR}/layer_headers)
set(PLK_LINK_CHECK_MAIN ${CMAKE_BINARY_DIR}/generated/layer_links_main.cpp)
file(CONFIGURE OUTPUT ${PLK_LINK_CHECK_MAIN} CONTENT "int main() { return 0; }\n")
if(NOT TARGET plinkora_layers)
  add_custom_target(plinkora_layers)
endif()
# The link programs need nothing but the compiler; a cross build leaves them to the native one.
if(CMAKE_CROSSCOMPILING)
  set(PLK_LAYER_LINKS OFF)
else()
  set(PLK_LAYER_LINKS ON)
endif()

# Links `header` at `link` unless it is there already.
function(plk_stage_header header link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} was)
    if(was STREQUAL header)
      return()
    endif()
    file(REMOVE ${link})
  endif()
  get_filename_component(dir ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${header} ${link} SYMBOLIC)
endfunction()

# plk_layer(<target> FOLDERS <folder>... [SOURCES <file>...] [LINKS <library>...] [HEADERS_ONLY])
# A static library of every .cpp in the folders (and SOURCES), whose include path is the
# staging directory of the folders' headers, linking LINKS publicly. HEADERS_ONLY: an interface
# library of the staged headers alone, for a layer whose code this build does not compile.
function(plk_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 L "HEADERS_ONLY" "" "FOLDERS;SOURCES;LINKS")
  set(stage ${PLK_STAGE_ROOT}/${target})
  set(sources ${L_SOURCES})
  set(staged)
  set(header_tus)
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.hpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${folder_sources})
    foreach(header IN LISTS folder_headers)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
      plk_stage_header(${header} ${stage}/${rel})
      list(APPEND staged ${stage}/${rel})
      if(NOT L_HEADERS_ONLY)
        set(tu ${PLK_HEADER_TU_ROOT}/${rel}.cpp)
        file(CONFIGURE OUTPUT ${tu} CONTENT "#include \"${rel}\"\n")
        list(APPEND header_tus ${tu})
      endif()
    endforeach()
  endforeach()
  # Links to headers that have gone since.
  file(GLOB_RECURSE links LIST_DIRECTORIES false ${stage}/*)
  foreach(link IN LISTS links)
    if(NOT link IN_LIST staged)
      file(REMOVE ${link})
    endif()
  endforeach()

  if(L_HEADERS_ONLY)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${stage})
    target_link_libraries(${target} INTERFACE ${L_LINKS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${stage})
  target_link_libraries(${target} PUBLIC ${L_LINKS})

  if(header_tus)
    add_library(${target}_headers OBJECT EXCLUDE_FROM_ALL ${header_tus})
    target_link_libraries(${target}_headers PRIVATE ${target})
    add_dependencies(plinkora_layers ${target}_headers)
  endif()
  if(PLK_LAYER_LINKS)
    add_executable(${target}_links ${PLK_LINK_CHECK_MAIN})
    target_link_libraries(${target}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
    set_target_properties(${target}_links PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_links)
    add_dependencies(plinkora_layers ${target}_links)
  endif()
endfunction()
