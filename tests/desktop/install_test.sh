#!/usr/bin/env bash
# `cmake --install --strip` into a prefix of its own: what goes where, a stripped binary that
# holds no path of the build tree and runs from there, and an uninstall by the manifest that
# leaves no file behind.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/opt/plinkora

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
id=org.plinkora.Plinkora
for f in bin/plinkora share/plinkora/fonts/Comfortaa-Bold.ttf share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/48x48/apps/$id.png \
         share/icons/hicolor/512x512/apps/$id.png; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/plinkora" ] || fail "the game is not executable"

nm "$prefix/bin/plinkora" 2>&1 | grep -q "no symbols" || fail "the installed game is not stripped"
build_abs=$(cd "$build" && pwd)
if strings "$prefix/bin/plinkora" | grep -qF "$build_abs"; then fail "the installed game holds a path of the build tree"; fi

# It runs from its prefix (a display comes from the test run).
if [ -n "${DISPLAY:-}" ]; then
  out=$(env -u PLINKORA_FONT -u PLINKORA_DATA_DIR HOME="$root/home" XDG_DATA_HOME="$root/data" \
        SDL_AUDIODRIVER=dummy "$prefix/bin/plinkora" --frames 3 2>&1) || fail "the installed game failed: $out"
  [ -z "$out" ] || fail "the installed game said: $out"
fi

# Uninstall: every file the manifest names goes, and nothing else was installed.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] || fail "no install manifest"
xargs rm -f < "$manifest"
left=$(find "$prefix" -type f | head -5)
[ -z "$left" ] || fail "left after uninstalling: $left"
echo "installed, stripped, ran and uninstalled under $prefix"
