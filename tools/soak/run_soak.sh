#!/usr/bin/env bash
# The long soak: one million frames of seeded random input through the real game, with the
# invariants checked every frame, under AddressSanitizer and UndefinedBehaviorSanitizer (the
# build in build-asan/). Prints the resident set every 100,000 frames and a summary.
#   tools/soak/run_soak.sh            sanitized build in build-asan/
#   tools/soak/run_soak.sh build      any other configured build directory, as it is
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-asan}
case $build in /*) ;; *) build="$root/$build" ;; esac
if [ "$build" = "$root/build-asan" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLINKORA_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target test_hardening
# Any sanitizer report ends the run with a failure.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/tests/test_hardening" --gtest_also_run_disabled_tests \
  --gtest_filter='SoakTest.DISABLED_OneMillionFrames'
