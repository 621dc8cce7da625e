# Assembles the deployable site in SITE (run by the build after the web game is linked): the
# page with its script and the size of its code, the manifest, and the service worker with
# this version's files and their hashes. The icons and the game's .js and .wasm are there.
#   cmake -DSITE=DIR -DSRC=SOURCE_DIR -DNODE=NODE -P web_site.cmake
# Last, each text and code file is compressed beside itself (FILE.gz, FILE.br), for a server to
# send as it is: after every file is written, so no copy is older than its file.
# The comments of the page and the worker are for their readers here, not for every download:
# whole-line // comments and /* */ comments go (neither file has either inside a string).
function(plk_strip_comments var)
  set(text "\n${${var}}")
  string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" text "${text}")
  string(REGEX REPLACE "\n[ ]*//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "^\n" "" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SRC}/web/index.html page)
plk_strip_comments(page)
file(SIZE ${SITE}/index.wasm wasm_bytes)
string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"index.js\" onerror=\"PLK_LOADING.failed()\"></script>" page "${page}")
string(REPLACE "{{{ WASM_BYTES }}}" "${wasm_bytes}" page "${page}")
file(WRITE ${SITE}/index.html "${page}")
file(COPY_FILE ${SRC}/web/manifest.webmanifest ${SITE}/manifest.webmanifest ONLY_IF_DIFFERENT)
# The watch page plays fetched runs with the same code.
file(READ ${SRC}/web/watch.html page)
plk_strip_comments(page)
string(REPLACE "{{{ SCRIPT }}}" "<script async src=\"index.js\"></script>" page "${page}")
file(WRITE ${SITE}/watch.html "${page}")
file(READ ${SRC}/web/watch.js script)
plk_strip_comments(script)
file(WRITE ${SITE}/watch.js "${script}")

# What the page needs to run (and the watch page), and the icons, which an installed app shows
# offline too.
set(files index.html index.js index.wasm manifest.webmanifest watch.html watch.js
  icons/192.png icons/512.png icons/maskable-192.png icons/maskable-512.png)
set(entries "")
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} h)
  string(APPEND entries "\n  '${f}': '${h}',")
  string(APPEND all "${h}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SRC}/web/sw.js sw)
plk_strip_comments(sw)
string(REPLACE "{{{ VERSION }}}" "${version}" sw "${sw}")
string(REPLACE "{{{ FILES }}}" "{${entries}\n}" sw "${sw}")
file(WRITE ${SITE}/sw.js "${sw}")

execute_process(COMMAND ${NODE} ${SRC}/tools/web/precompress.mjs ${SITE}
  index.html index.js index.wasm manifest.webmanifest sw.js watch.html watch.js RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "web_site.cmake: the site's files could not be compressed")
endif()
