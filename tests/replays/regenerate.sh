#!/usr/bin/env bash
# Rewrites the digest of every replay in this directory from the game as it now plays. Run it
# after a deliberate change of gameplay, look at what changed, and commit the .digest files.
#   tests/replays/regenerate.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build="$root/$build" ;; esac
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_hardening
"$build/tests/test_hardening" --gtest_also_run_disabled_tests --gtest_filter='Replays.DISABLED_Regenerate'
