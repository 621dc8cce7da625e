#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer, HarfBuzz and FriBidi for Windows with mingw-w64 from Debian's own
# source packages of the versions the Linux build uses, and GoogleTest from the googletest
# package's sources, into PREFIX (bin/ DLLs, lib/ import and static libraries, include/).
# Fetched sources and finished builds are kept, so a second run only checks the stamps.
#   tools/windows/build_deps.sh DEPS_DIR     (the prefix is DEPS_DIR/prefix)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deps=$1
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
prefix=$deps/prefix
toolchain=$here/../../cmake/mingw-w64.cmake
jobs=${PLK_JOBS:-8}

# The stamp holds the source versions and this script's own text, so a new version or a
# changed option list builds again.
want=$(dpkg-query -W -f '${source:Version} ' libsdl2-dev libsdl2-mixer-dev libcpp-httplib-dev libharfbuzz-dev libfribidi-dev googletest; sha256sum "$0" "$toolchain" | cut -c1-16)
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$want" ]; then
  exit 0
fi

"$here/fetch_sources.sh" "$deps/src" libsdl2-dev libsdl2-mixer-dev libcpp-httplib-dev libharfbuzz-dev libfribidi-dev
src_of() {  # the unpacked tree of a binary package's source
  local v; v=$(dpkg-query -W -f '${source:Version}' "$1"); v=${v#*:}; v=${v%-*}
  echo "$deps/src/$(dpkg-query -W -f '${source:Package}' "$1")-$v"
}

rm -rf "$prefix" "$deps/build"
cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPLK_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix")

# SDL2: the Windows video, input and audio drivers only; no test programs.
cmake -S "$(src_of libsdl2-dev)" -B "$deps/build/sdl2" "${cross[@]}" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
  -DSDL_HIDAPI=OFF -DSDL_VULKAN=OFF -DSDL_DISKAUDIO=OFF >/dev/null
cmake --build "$deps/build/sdl2" -j"$jobs" >/dev/null
cmake --install "$deps/build/sdl2" >/dev/null

# SDL2_mixer: the game synthesises every sound and hands raw sample chunks over, so no decoder
# of any format is built in.
cmake -S "$(src_of libsdl2-mixer-dev)" -B "$deps/build/sdl2_mixer" "${cross[@]}" \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=OFF >/dev/null
cmake --build "$deps/build/sdl2_mixer" -j"$jobs" >/dev/null
cmake --install "$deps/build/sdl2_mixer" >/dev/null

# cpp-httplib is one header upstream (Debian builds it as a library for Linux); the score client
# compiles it in.
mkdir -p "$prefix/include"
cp "$(src_of libcpp-httplib-dev)/httplib.h" "$prefix/include/"
mkdir -p "$prefix/share/licenses/cpp-httplib"
cp "$(src_of libcpp-httplib-dev)/LICENSE" "$prefix/share/licenses/cpp-httplib/LICENSE.txt"

# HarfBuzz shapes the players' names: its own OpenType shaper and Unicode tables only (no
# FreeType, GLib or ICU), static, as its licence allows.
cmake -S "$(src_of libharfbuzz-dev)" -B "$deps/build/harfbuzz" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF \
  -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF >/dev/null
cmake --build "$deps/build/harfbuzz" -j"$jobs" >/dev/null
cmake --install "$deps/build/harfbuzz" >/dev/null
mkdir -p "$prefix/share/licenses/harfbuzz"
cp "$(src_of libharfbuzz-dev)/COPYING" "$prefix/share/licenses/harfbuzz/LICENSE.txt"

# FriBidi orders them: a DLL beside the game, as its licence (LGPL) asks, from the tarball's own
# configure and its ready-made tables; no programs, no documentation.
mkdir -p "$deps/build/fribidi"
(cd "$deps/build/fribidi" &&
  "$(src_of libfribidi-dev)/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" \
    --enable-shared --disable-static --disable-debug >/dev/null &&
  make -C lib -j"$jobs" >/dev/null && make -C lib install >/dev/null && make install-pkgconfigDATA >/dev/null)
mkdir -p "$prefix/share/licenses/fribidi"
cp "$(src_of libfribidi-dev)/COPYING" "$prefix/share/licenses/fribidi/LICENSE.txt"

# GoogleTest for the Windows test suites, static like the Linux one.
cmake -S /usr/src/googletest -B "$deps/build/googletest" "${cross[@]}" \
  -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$deps/build/googletest" -j"$jobs" >/dev/null
cmake --install "$deps/build/googletest" >/dev/null

echo "$want" > "$prefix/.stamp"
