#!/usr/bin/env bash
# Lists every #include that crosses a wall of the layers and exits 1 if there is one:
#   runtime/           includes runtime/ only (no backend, no platform folder, no content)
#   runtime/platform/  includes runtime/ and runtime/platform/
#   runtime/headless/ runtime/sdl/ runtime/web/
#                      include runtime/, runtime/platform/ and their own folder
#   assets/            includes runtime/ and assets/
#   game/              includes runtime/, assets/ and game/
#   gameplay/ scores/ screens/ presentation/
#                      include runtime/, assets/, game/ and their own folder
# and SDL's headers are included only under runtime/sdl/ and app/. app/, tests/, bench/ and
# tools/ may include anything. It also lists every name of a kind, image or sound written
# under runtime/: the engine and the backends carry those ids without knowing them.
#   tools/check_layers.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layer_of() {
  case $1 in
    runtime/platform/*) echo runtime/platform ;;
    runtime/headless/* | runtime/sdl/* | runtime/web/*) echo "${1%/*}" ;;
    runtime/*) echo runtime ;;
    *) echo "${1%%/*}" ;;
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

crossings=0
while IFS=: read -r file _ line; do
  from=$(layer_of "$file")
  if [[ $line =~ \#include[[:space:]]*\<(SDL[^>]*)\> ]]; then
    case $from in runtime/sdl) continue ;; esac
    echo "$file: <${BASH_REMATCH[1]}> (SDL outside runtime/sdl/ and app/)"
    crossings=$((crossings + 1))
    continue
  fi
  [[ $line =~ \#include[[:space:]]*\"([^\"]+)\" ]] || continue
  target=${BASH_REMATCH[1]}
  [[ $target == */* ]] || continue  # a header next to the file, or a library's
  to=$(layer_of "$target")
  allowed "$from" "$to" && continue
  echo "$file: $target ($from -> $to)"
  crossings=$((crossings + 1))
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' runtime assets game gameplay scores screens presentation \
           --include='*.hpp' --include='*.cpp' --include='*.h')

while IFS= read -r hit; do
  echo "$hit (game content named under runtime/)"
  crossings=$((crossings + 1))
done < <(grep -rnE '\b(Kind|Sprite|Sound)::[A-Za-z_]' runtime --include='*.hpp' --include='*.cpp' || true)

echo "check_layers: $crossings crossing(s) of a wall"
[ "$crossings" -eq 0 ]
