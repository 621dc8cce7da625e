#!/usr/bin/env bash
# Builds the settings-file fuzzer (clang, libFuzzer, ASan, UBSan) into build-fuzz/ and runs it
# for the given number of seconds from the seed corpus in tests/fuzz_corpus/.
#   tools/fuzz/run_fuzz.sh SECONDS [libFuzzer options...]
# New inputs go to build-fuzz/corpus/ (the seeds are not touched); a failing input is written to
# build-fuzz/artifacts/ and the script exits non-zero.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:?usage: tools/fuzz/run_fuzz.sh SECONDS [libFuzzer options...]}
shift
case $seconds in '' | *[!0-9]*) echo "run_fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac
PLK_ROOT=$root
source "$root/tools/setup.sh"
plk_install_fuzz
cxx=$(command -v clang++-14 || command -v clang++)
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/artifacts"
"$cxx" -std=c++20 -g -O1 -Wall -Wextra -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/tools/fuzz/settings_fuzz.cpp" "$root/runtime/settings_store.cpp" \
  -o "$out/settings_fuzz"
# Lines longer than the reader's bound need inputs of some kilobytes.
exec "$out/settings_fuzz" "$out/corpus" "$root/tests/fuzz_corpus" \
  -max_total_time="$seconds" -max_len=20000 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@"
