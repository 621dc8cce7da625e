#!/usr/bin/env bash
# The Windows build under Wine, on a virtual display of its own (./test --windows runs this):
#   1. the Windows test suites (every suite that needs no window, and the Windows store's own);
#   2. the simulator built for Windows plays the busy replay to the very trace of the Linux one;
#   3. plinkora.exe plays the busy replay unpaced, exits cleanly and leaves in %APPDATA% the
#      high-score table that the Linux build leaves;
#   4. plinkora.exe shows its portrait window, captured to build-windows/window.xwd.
# Wine lives in build-windows/wine, away from any prefix of the user's.
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$PLK_ROOT/tools/setup.sh"
plk_install_windows_test
"$PLK_ROOT/tools/windows/build.sh" --tests >/dev/null
jobs=${PLK_JOBS:-8}
cmake --build "$PLK_ROOT/build" --target plinkora-sim -j"$jobs" >/dev/null

if [ -z "${PLK_WINDOWS_DISPLAY_READY:-}" ]; then
  exec env PLK_WINDOWS_DISPLAY_READY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

out=$PLK_ROOT/build-windows
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" SDL_AUDIODRIVER=dummy
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
status=0
fail() { echo "windows: $*" >&2; status=1; }

# Two loopback https servers for the suites' test of posting to a score server, each with a
# certificate of its own. The first is made a root of the system's store for the suites' run
# only: Wine takes its roots from the host's bundle, so the suites run in a mount namespace of
# their own in which a copy of the bundle with that certificate added stands in the bundle's
# place. The machine's store and Wine's prefix are never changed.
certs=$(mktemp -d)
servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$certs"' EXIT
for name in trusted untrusted; do
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$certs/$name.key" -out "$certs/$name.pem" -days 2 \
    -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "extendedKeyUsage=serverAuth" 2>/dev/null
  python3 "$PLK_ROOT/tools/windows/https_test_server.py" "$certs/$name.pem" "$certs/$name.key" "$certs/$name.port" &
  servers+=($!)
done
for _ in $(seq 1 100); do [ -s "$certs/trusted.port" ] && [ -s "$certs/untrusted.port" ] && break; sleep 0.1; done
mkdir -p "$certs/roots"
cat /etc/ssl/certs/ca-certificates.crt "$certs/trusted.pem" > "$certs/roots/ca-certificates.crt" 2>/dev/null ||
  cp "$certs/trusted.pem" "$certs/roots/ca-certificates.crt"
export PLK_TEST_HTTPS_URL="https://localhost:$(cat "$certs/trusted.port")"
export PLK_TEST_HTTPS_UNTRUSTED_URL="https://localhost:$(cat "$certs/untrusted.port")"
namespace=(unshare --mount --propagation private)
[ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
roots=$certs/roots
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "windows: no mount namespace can be made here, so the https test has no trusted server" >&2
  namespace=(env)
  roots=""
  status=1
fi

echo "== The Windows test suites under Wine"
wineserver -k 2>/dev/null || true  # the suites' Wine starts in the namespace
# Only ever inside the namespace: outside it the bind would stand in the machine's own store.
(cd "$out" && "${namespace[@]}" sh -c 'if [ -n "$1" ]; then mount --bind "$1" /etc/ssl/certs || exit 1; fi
  exec ctest --output-on-failure -j"$2"' sh "$roots" "$jobs") || status=1
wineserver -k 2>/dev/null || true

replay=$PLK_ROOT/bench/busy_replay.txt
frames=$(awk '$1 ~ /^[0-9]+$/ { last = $1 } END { print last + 600 }' "$replay")
work=$(mktemp -d)
trap 'kill "${servers[@]}" 2>/dev/null || true; wineserver -k 2>/dev/null || true; rm -rf "$work" "$certs"' EXIT

echo "== The busy replay ($frames frames): the Windows simulator against the Linux one"
for os in linux windows; do
  "$PLK_ROOT/build/plinkora-sim" --os $os --frames "$frames" --input "$replay" --entities --draws \
    --trace "$work/linux-$os.jsonl"
  (cd "$out" && wine ./plinkora-sim.exe --os $os --frames "$frames" --input "$replay" --entities --draws \
    --trace "$(winepath -w "$work/windows-$os.jsonl")") </dev/null
  lin=$(sha256sum < "$work/linux-$os.jsonl" | cut -c1-16)
  win=$(sha256sum < "$work/windows-$os.jsonl" | cut -c1-16)
  if [ "$lin" = "$win" ]; then
    echo "   --os $os: the same trace, digest $lin"
  else
    fail "--os $os: the Windows trace ($win) differs from the Linux one ($lin) first at: $(cmp "$work/linux-$os.jsonl" "$work/windows-$os.jsonl" | head -1)"
  fi
done

echo "== plinkora.exe plays the busy replay"
appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
rm -rf "$appdata/Plinkora"
start=$(date +%s)
if (cd "$out" && wine ./plinkora.exe --frames "$frames" --replay "$replay") </dev/null >"$work/exe.log" 2>&1; then
  echo "   $frames frames in $(( $(date +%s) - start )) s"
else
  fail "plinkora.exe did not finish the replay: $(tail -3 "$work/exe.log")"
fi
"$PLK_ROOT/build/plinkora-sim" --frames "$frames" --input "$replay" --save-dir "$work" >/dev/null
table() { sed -n '/^\[hscore\]/,$p' "$1" 2>/dev/null | sha256sum | cut -c1-16; }
if [ -f "$appdata/Plinkora/Plinkora/Plinkora.ini" ] &&
   [ "$(table "$appdata/Plinkora/Plinkora/Plinkora.ini")" = "$(table "$work/Plinkora.ini")" ]; then
  echo "   the table saved in %APPDATA%\\Plinkora\\Plinkora\\Plinkora.ini is the Linux build's"
else
  fail "the table in %APPDATA% is missing or differs from the Linux build's"
fi

# "W H" of the window named Plinkora once it appears (within a minute); empty when none does.
window_geometry() {
  local g=""
  for _ in $(seq 1 60); do
    g=$(xwininfo -name Plinkora 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w, h }') || true
    [ -n "$g" ] && break
    sleep 1
  done
  echo "$g"
}

echo "== plinkora.exe says why a start failed in a message box"
(cd "$out" && exec wine ./plinkora.exe --score-server ftp://127.0.0.1:9) </dev/null >"$work/box.log" 2>&1 &
box=$!
geometry=$(window_geometry)
if [ -n "$geometry" ] && xwd -name Plinkora -silent > "$out/start_error.xwd"; then
  read -r w h <<< "$geometry"
  # A box, not the game's portrait window: the start ended before any window of the game's.
  if [ "$w" -gt "$h" ]; then
    echo "   a ${w}x${h} message box, captured to build-windows/start_error.xwd"
  else
    fail "a ${w}x${h} window appeared instead of a message box"
  fi
else
  fail "no message box appeared for a failed start"
fi
kill "$box" 2>/dev/null || true
wait "$box" 2>/dev/null || true
wineserver -k 2>/dev/null || true

echo "== plinkora.exe shows its window"
(cd "$out" && exec wine ./plinkora.exe --replay "$replay") </dev/null >/dev/null 2>&1 &
game=$!
geometry=$(window_geometry)
sleep 8  # into the replay's first run
if [ -n "$geometry" ] && xwd -name Plinkora -silent > "$out/window.xwd"; then
  read -r w h <<< "$geometry"
  # Portrait, as the field is: 480 by 800, give or take the rounding of the window's size.
  if [ $(( w * 800 )) -gt $(( h * 480 + 8 * h )) ] || [ $(( w * 800 )) -lt $(( h * 480 - 8 * h )) ]; then
    fail "the window is ${w}x${h}, not portrait"
  else
    echo "   a ${w}x${h} window, captured to build-windows/window.xwd"
  fi
else
  fail "no window named Plinkora appeared"
fi
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
exit $status
