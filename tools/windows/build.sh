#!/usr/bin/env bash
# Builds the Windows game on this Debian machine: mingw-w64 and the other Debian packages it
# needs, SDL2, SDL2_mixer and GoogleTest for Windows (tools/windows/build_deps.sh, cached in
# build-windows/deps), then plinkora.exe, plinkora-sim.exe and the zip in build-windows/.
#   tools/windows/build.sh [--tests]   (--tests also builds the Windows test suites)
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
source "$PLK_ROOT/tools/setup.sh"
# The test suites are built when asked for, and kept once a build has them.
tests=()
if [ "${1:-}" = "--tests" ]; then
  tests=(-DPLINKORA_TESTS=ON)
elif [ ! -f "$PLK_ROOT/build-windows/CMakeCache.txt" ]; then
  tests=(-DPLINKORA_TESTS=OFF)
fi

plk_install_windows
jobs=${PLK_JOBS:-8}
out=$PLK_ROOT/build-windows
# Anything that starts Wine on the way uses the build's own prefix, never the user's.
export WINEPREFIX=$out/wine WINEDEBUG=-all
PLK_JOBS=$jobs "$PLK_ROOT/tools/windows/build_deps.sh" "$out/deps"

# The icon is drawn by the game's own art code, run on this machine.
cmake -S "$PLK_ROOT" -B "$PLK_ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$PLK_ROOT/build" --target make_icons -j"$jobs" >/dev/null

cmake -S "$PLK_ROOT" -B "$out" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PLK_ROOT/cmake/mingw-w64.cmake" -DPLK_WINDOWS_PREFIX="$out/deps/prefix" \
  -DPLK_HOST_MAKE_ICONS="$PLK_ROOT/build/make_icons" "${tests[@]}" >/dev/null
cmake --build "$out" -j"$jobs"
cmake --build "$out" --target plinkora_zip -j"$jobs" >/dev/null
echo "The Windows game: $(ls "$out"/plinkora-*-windows-x64.zip)"
