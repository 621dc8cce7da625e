#!/usr/bin/env bash
# tools/check_layers.sh and cmake/layers.cmake on a small tree of four layers (runtime, game and
# two subsystems): the clean tree passes, and every way of reaching across a wall fails, either
# in the build or in the check that reads the compiler's dependency files.
#   check_layers_test.sh SOURCE_DIR
set -euo pipefail
src=$(cd "$1" && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/cmake" "$tree/runtime" "$tree/game" "$tree/gameplay" "$tree/screens"
cp "$src/cmake/layers.cmake" "$tree/cmake/"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(walls LANGUAGES CXX)
include(cmake/layers.cmake)
plk_layer(plinkora_runtime FOLDERS runtime)
plk_layer(plinkora_game FOLDERS game LINKS plinkora_runtime)
plk_layer(plinkora_gameplay FOLDERS gameplay LINKS plinkora_game)
plk_layer(plinkora_screens FOLDERS screens LINKS plinkora_game)
CMAKE
unit() {  # unit FOLDER NAME INCLUDE: a header declaring NAME() and a source defining it
  printf '#pragma once\n%s\nint %s();\n' "$3" "$2" >"$tree/$1/$2.hpp"
  printf '#include "%s/%s.hpp"\nint %s() { return 1; }\n' "$1" "$2" "$2" >"$tree/$1/$2.cpp"
}
unit runtime ticks ''
unit game state '#include "runtime/ticks.hpp"'
unit gameplay run '#include "game/state.hpp"'
unit screens title '#include "game/state.hpp"'

failures=0
# expect NAME FILE TEXT WHERE: with TEXT added to FILE the check fails (WHERE: build or check),
# and passes again once it is gone.
expect() {
  local name=$1 file=$tree/$2 text=$3 where=$4 out status=0
  cp "$file" "$file.kept"
  printf '%s\n' "$text" >>"$file"
  out=$(PLK_LAYERS_BUILD="$tree/build" "$src/tools/check_layers.sh" "$tree" 2>&1) || status=$?
  cat "$file.kept" >"$file"  # a new time stamp, so the next build compiles it again
  rm "$file.kept"
  local caught=check
  grep -q "do not build" <<<"$out" && caught=build
  if [ "$status" -ne 1 ] || [ "$caught" != "$where" ]; then
    echo "FAIL $name: status $status, caught by the $caught, expected the $where:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name ($where): $(grep -m1 -E 'error|undefined|->|SDL' <<<"$out")"
  fi
}

# Make keeps the compiler's dependency files and Ninja takes them into its log: both are read.
generators=("Unix Makefiles")
command -v ninja >/dev/null && generators+=(Ninja)
for generator in "${generators[@]}"; do
  export CMAKE_GENERATOR=$generator
  rm -rf "$tree/build"
  echo "-- $generator"
  if ! out=$(PLK_LAYERS_BUILD="$tree/build" "$src/tools/check_layers.sh" "$tree" 2>&1); then
    echo "FAIL the clean tree: $out"
    exit 1
  fi
  echo "ok   the clean tree passes"

  expect angle_brackets gameplay/run.cpp '#include <screens/title.hpp>' build
  expect dot_dot_in_the_name gameplay/run.cpp '#include "gameplay/../screens/title.hpp"' build
  expect space_after_hash gameplay/run.cpp '# include "screens/title.hpp"' build
  expect through_a_macro gameplay/run.cpp '#define PLANTED "screens/title.hpp"
  #include PLANTED' build
  expect relative_to_the_file gameplay/run.cpp '#include "../screens/title.hpp"' check
  expect climbing_out_of_the_stage gameplay/run.cpp '#include "../../../screens/title.hpp"' check
  expect call_through_a_declaration gameplay/run.cpp 'int title();
  int planted() { return title(); }' build
  expect a_header_reaching_up game/state.hpp '#include "gameplay/run.hpp"' build
  expect the_engine_reaching_up runtime/ticks.cpp '#include "game/state.hpp"' build
  if [ -f /usr/include/SDL2/SDL.h ]; then
    expect sdl_in_a_subsystem gameplay/run.cpp '#include <SDL2/SDL.h>' check
  fi

  if ! out=$(PLK_LAYERS_BUILD="$tree/build" "$src/tools/check_layers.sh" "$tree" 2>&1); then
    echo "FAIL the restored tree: $out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
