#!/usr/bin/env bash
# Players' names on the high-score table as each build draws them, beside headless Chromium's
# rendering of the same text in the same face: one PNG per name in OUT (default
# build/names), each row the simulator's screenshot, the real window under Xvfb, the Windows
# build under Wine (when build-windows has it) and the browser's text.
#   tools/shaping/compare_names.sh [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/names}
mkdir -p "$out"
out=$(cd "$out" && pwd)
sim=$root/build/plinkora-sim
game=$root/build/plinkora
exe=$root/build-windows/plinkora.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=("لا" "مُحَمَّد" "محمد علی 2" "پرویز یگانه" "नमस्ते" "क्षि" "สมชาย ใจดี"
       $'\u1112\u1161\u11ab\u1100\u1173\u11af' "👨‍👩‍👧" "🇫🇷" "Zoë")
# The first run of the busy replay, to its name dialog; then a launch that opens the table.
awk '$1 == "seed" || ($1 ~ /^[0-9]+$/ && $1 < 1464)' "$root/bench/busy_replay.txt" > "$work/run.txt"
printf '300 press 240 630\n302 release\n' > "$work/table.txt"
shot=560

capture() {  # WINDOW-NAME OUT.png: the window once the table has faded in
  local id=""
  for _ in $(seq 1 60); do
    id=$(xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ { print $4 }') || true
    [ -n "$id" ] && break
    sleep 0.5
  done
  [ -n "$id" ] || return 1
  sleep 11
  xwd -id "$id" -silent > "$work/w.xwd" && "$root/tools/shaping/xwd2png.py" "$work/w.xwd" "$2"
}

i=0
for name in "${names[@]}"; do
  i=$((i + 1))
  dir=$work/$i
  mkdir -p "$dir/save" "$dir/xdg/Plinkora/Plinkora"
  { cat "$work/run.txt"; echo "1464 dialog ok $name"; } > "$dir/run.txt"
  "$sim" --frames 1500 --input "$dir/run.txt" --save-dir "$dir/save" >/dev/null
  "$sim" --frames $((shot + 1)) --input "$work/table.txt" --save-dir "$dir/save" --screenshot "$shot:$dir/sim.png" >/dev/null
  cp "$dir/save/Plinkora.ini" "$dir/xdg/Plinkora/Plinkora/"
  if [ -n "${DISPLAY:-}" ] && [ -x "$game" ]; then
    XDG_DATA_HOME=$dir/xdg SDL_AUDIODRIVER=dummy "$game" --replay "$work/table.txt" >/dev/null 2>&1 &
    pid=$!
    capture Plinkora "$dir/window.png" || echo "no window for $name" >&2
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  fi
  if [ -n "${DISPLAY:-}" ] && [ -f "$exe" ]; then
    export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
    mkdir -p "$appdata/Plinkora/Plinkora"
    cp "$dir/save/Plinkora.ini" "$appdata/Plinkora/Plinkora/"
    (cd "$root/build-windows" && SDL_AUDIODRIVER=dummy exec wine ./plinkora.exe --replay "$(winepath -w "$work/table.txt")") >/dev/null 2>&1 &
    pid=$!
    capture Plinkora "$dir/wine.png" || echo "no Windows window for $name" >&2
    kill $pid 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wait $pid 2>/dev/null || true
  fi
  # The page: each build's table, then the browser's text in the game's face at the table's size
  # (26.9 px is the em of the face at a 30-unit line), white on the table's dark blue.
  {
    echo "<!doctype html><meta charset=utf-8><style>"
    echo "@font-face { font-family: game; src: url('file://$root/build/names-face.ttf'); font-weight: bold }"
    echo "body { margin: 0; background: #223; color: #ccd; font: 14px sans-serif; width: 480px }"
    echo ".crop { width: 480px; height: 150px; background-size: 480px auto; background-position: 0 -330px }"
    echo ".name { font: bold 26.9px game; color: white; padding: 4px 60px; background: #1b3f72; height: 36px }"
    echo "p { margin: 2px 6px }</style>"
    for kind in sim window wine; do
      [ -f "$dir/$kind.png" ] || continue
      cp "$dir/$kind.png" "$out/$i-$kind.png"
      echo "<p>$kind</p><div class=crop style=\"background-image: url('$i-$kind.png')\"></div>"
    done
    echo "<p>chromium</p><div class=name>$name</div>"
  } > "$out/$i.html"
done
cp "$(grep -o '/usr/share/fonts[^"]*Comfortaa-Bold.ttf' "$root/build/CMakeCache.txt" | head -1)" "$root/build/names-face.ttf"
for f in "$out"/*.html; do
  chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --allow-file-access-from-files \
    --window-size=480,700 --screenshot="${f%.html}.png" "file://$f" >/dev/null 2>&1
done
echo "Comparisons in $out: $(ls "$out" | grep -E '^[0-9]+\.png$' | tr '\n' ' ')"
