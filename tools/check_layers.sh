#!/usr/bin/env bash
# Checks the walls between the layers and exits 1 if one is crossed:
#   runtime/           includes runtime/ only (no backend, no platform folder, no content)
#   runtime/platform/  includes runtime/ and runtime/platform/
#   runtime/headless/ runtime/sdl/ runtime/web/
#                      include runtime/, runtime/platform/ and their own folder
#   assets/            includes runtime/ and assets/
#   game/              includes runtime/, assets/ and game/
#   gameplay/ scores/ screens/ presentation/
#                      include runtime/, assets/, game/ and their own folder
# and SDL's headers are included only under runtime/sdl/ and app/. app/, tests/, bench/, server/
# and tools/ may include anything.
#
# The build holds most of this by itself (cmake/layers.cmake): a layer sees only the headers of
# the layers below it, and a program of each whole layer links against those alone. This script
# builds the target plinkora_layers (every layer, its link program and each header compiled on
# its own) in the build tree, then reads the compiler's own dependency files there, so every file
# that each source or header really opened is seen, whatever the include's spelling: a relative
# path that climbs out of a folder shows up as the file it reached. Last, it lists every name of
# a kind, image or sound written under runtime/: the engine and the backends carry those ids
# without knowing them.
#   tools/check_layers.sh [ROOT]      (the build tree: $PLK_LAYERS_BUILD, or ROOT/build)
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd -P)
build=${PLK_LAYERS_BUILD:-$root/build}
cd "$root"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
# The build fails on an include that does not resolve in its layer, or a call that does not link.
if ! log=$(nice -n 10 cmake --build "$build" --target plinkora_layers -j"${PLK_JOBS:-4}" 2>&1); then
  echo "$log" | grep -E 'error|undefined reference' | sort -u >&2 || echo "$log" >&2
  echo "check_layers: the layers do not build on their own (above)" >&2
  exit 1
fi
build=$(cd "$build" && pwd -P)
# The browser and Windows builds compile code that the native build does not (the web backend,
# the Windows branches): their dependency records are read too where they are (they are not
# built here).
trees=("$build")
for other in "$root/build-web" "$root/build-windows"; do
  if [ -f "$other/CMakeCache.txt" ] && [ "$(cd "$other" && pwd -P)" != "$build" ]; then
    trees+=("$(cd "$other" && pwd -P)")
  fi
done
in_a_tree() {
  local t
  for t in "${trees[@]}"; do case $1 in "$t/"*) return 0 ;; esac; done
  return 1
}

layer_of() {
  case $1 in
    runtime/platform/*) echo runtime/platform ;;
    runtime/headless/* | runtime/sdl/* | runtime/web/*) echo "${1%/*}" ;;
    runtime/*) echo runtime ;;
    assets/* | game/* | gameplay/* | scores/* | screens/* | presentation/*) echo "${1%%/*}" ;;
    *) echo other ;;
  esac
}

allowed() {  # allowed FROM_LAYER TO_LAYER
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  case $from in
    runtime) return 1 ;;
    runtime/platform) [ "$to" = runtime ] ;;
    runtime/headless | runtime/sdl | runtime/web) [ "$to" = runtime ] || [ "$to" = runtime/platform ] ;;
    assets) [ "$to" = runtime ] ;;
    game) [ "$to" = runtime ] || [ "$to" = assets ] ;;
    gameplay | scores | screens | presentation)
      [ "$to" = runtime ] || [ "$to" = assets ] || [ "$to" = game ] ;;
    *) return 0 ;;
  esac
}

# Every compiled file's dependencies as lines "<object>\t<path>": the first path of an object
# is what was compiled, the rest what it opened. The system headers matter only where they are
# SDL's. Make leaves the compiler's dependency files beside the objects; Ninja takes them into
# its own log, which `ninja -t deps` prints.
deps_of_tree() {
  if [ -f "$1/build.ninja" ]; then
    ninja -C "$1" -t deps | awk -v tree="$1" '
      /^[^ \t].*: #deps/ { object = tree "/" $1; n = 0; next }
      /^[ \t]+[^ \t]/ {
        p = $0
        sub(/^[ \t]+/, "", p)
        if (n++ > 0 && p ~ /^\/usr\// && p !~ /SDL/) next
        print object "\t" p
      }'
    return
  fi
  find "$1" -name '*.d' -path '*/CMakeFiles/*' -print0 |
    xargs -0 -r awk '
      FNR == 1 { n = 0 }
      {
        line = $0
        sub(/\\$/, "", line)
        if (FNR == 1) sub(/^[^:]*:/, "", line)
        gsub(/\\ /, "\001", line)  # an escaped space belongs to its path
        k = split(line, parts, " ")
        for (i = 1; i <= k; i++) {
          if (parts[i] == "") continue
          p = parts[i]
          gsub("\001", " ", p)
          if (n++ > 0 && p ~ /^\/usr\// && p !~ /SDL/) continue
          print FILENAME "\t" p
        }
      }'
}
pairs=$(for tree in "${trees[@]}"; do deps_of_tree "$tree"; done)

# The real file behind each path (the staged headers are links into the source tree).
declare -A real
mapfile -t paths < <(cut -f2 <<<"$pairs" | sort -u)
mapfile -t resolved < <(cd "$build" && printf '%s\0' "${paths[@]}" | xargs -0 realpath -m --)
for i in "${!paths[@]}"; do real[${paths[$i]}]=${resolved[$i]}; done

crossings=0
declare -A seen
current=
from=
while IFS=$'\t' read -r depfile path; do
  resolved=${real[$path]}
  if [ "$depfile" != "$current" ]; then
    current=$depfile
    # What was compiled: a source of the tree, or a header compiled on its own.
    source=
    case $resolved in
      */layer_headers/*.cpp) in_a_tree "$resolved" && source=${resolved##*/layer_headers/} && source=${source%.cpp} ;;
      "$root/"*) in_a_tree "$resolved" || source=${resolved#"$root/"} ;;
    esac
    # A dependency file left by a source that has gone since.
    if [ -n "$source" ] && [ ! -e "$root/$source" ]; then source=; fi
    from=$(layer_of "${source:-none}")
    continue
  fi
  [ -z "$source" ] && continue
  case $resolved in
    */SDL2/* | */SDL2_mixer/* | */SDL.h | */SDL_*.h)
      case $from in runtime/sdl | other) continue ;; esac
      problem="$source: <SDL> (SDL outside runtime/sdl/ and app/)" ;;
    "$root/"*)
      in_a_tree "$resolved" && continue
      target=${resolved#"$root/"}
      # The browser build puts its library shim before every file from the command line.
      [ "$target" = runtime/web/charconv_compat.hpp ] && continue
      to=$(layer_of "$target")
      [ "$to" = other ] && [ "$from" != other ] && to=${target%%/*}
      allowed "$from" "$to" && continue
      problem="$source: $target ($from -> $to)" ;;
    *) continue ;;
  esac
  [ -n "${seen[$problem]:-}" ] && continue
  seen[$problem]=1
  echo "$problem"
  crossings=$((crossings + 1))
done <<<"$pairs"

while IFS= read -r hit; do
  echo "$hit (game content named under runtime/)"
  crossings=$((crossings + 1))
done < <(grep -rnE '\b(Kind|Sprite|Sound)::[A-Za-z_]' runtime --include='*.hpp' --include='*.cpp' || true)

echo "check_layers: $crossings crossing(s) of a wall"
[ "$crossings" -eq 0 ]
