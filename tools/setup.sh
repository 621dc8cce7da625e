#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian machine (apt packages, through sudo when
# not root). Sourced by ./play and ./test.
set -euo pipefail

# What a player's build of the game needs (./play): nothing more.
PLK_PACKAGES=(
  cmake g++ make pkg-config     # the build
  libsdl2-dev libsdl2-mixer-dev # window, input, rendering, sound
  libstb-dev                    # stb_truetype (fonts) and stb_image_write (screenshots)
  fonts-comfortaa               # the game's one TTF face
  libfontconfig-dev             # finds the system's faces for what that face lacks
  libharfbuzz-dev libfribidi-dev  # names shaped and put in order as their scripts ask
  unicode-data                  # the grapheme-cluster tables by which names are cut
  fonts-dejavu-core fonts-droid-fallback fonts-nanum fonts-symbola  # names in any script
  fonts-lohit-deva fonts-tlwg-loma-ttf fonts-noto-color-emoji  # ... Devanagari, Thai, emoji in colour
  libcpp-httplib-dev            # the game's posts to a score server (--score-server)
)

# What ./test adds: the test framework, a display and window tools for the desktop tests, and
# the score server with everything its tests start.
PLK_TEST_PACKAGES=(
  libgtest-dev                  # the tests
  xvfb xauth                    # tests that need a display
  openbox xdotool x11-utils     # the window test: a window manager, resize requests, xprop
  # plinkora-server: JSON, its SQLite store, its PostgreSQL store, and the postgresql server
  # whose initdb/pg_ctl the store tests use for a private cluster of their own
  nlohmann-json3-dev libsqlite3-dev libpq-dev postgresql
  systemd                       # systemd-analyze verifies the server's unit
  appstream                     # appstreamcli validates the AppStream file
  haproxy                       # the reverse proxy of the three-server test
)

# Installs those of the given packages that are not installed yet.
plk_apt_install() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Another install on the machine holds the package lock for a while: wait for it.
  local wait=(-o DPkg::Lock::Timeout=600)
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -q >/dev/null
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -q "${missing[@]}" >/dev/null
}

plk_install() {
  plk_apt_install "${PLK_PACKAGES[@]}"
}

plk_install_test() {
  plk_apt_install "${PLK_PACKAGES[@]}" "${PLK_TEST_PACKAGES[@]}"
}

plk_build() {
  local dir=$1 type=$2; shift 2
  cmake -S "$PLK_ROOT" -B "$PLK_ROOT/$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$PLK_ROOT/$dir" -j"$(nproc)"
}

# Builds one target of a Release tree with one line of output; on failure the whole log.
plk_build_quiet() {
  local dir=$1 target=$2 what=$3
  local log="$PLK_ROOT/$dir/build-$target.log"
  mkdir -p "$PLK_ROOT/$dir"
  echo "Building $what ($dir/$target)..."
  # A player's machine has no test framework (./play does not install it): the suites are
  # then left out of the configuration; a tree ./test configured keeps them.
  local tests=()
  dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed" || tests=(-DPLINKORA_TESTS=OFF)
  if ! { cmake -S "$PLK_ROOT" -B "$PLK_ROOT/$dir" -DCMAKE_BUILD_TYPE=Release "${tests[@]}" &&
         cmake --build "$PLK_ROOT/$dir" --target "$target" -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "The build failed; the log above is also in $log" >&2
    return 1
  fi
}

# ---- The web build (./play --web, web/run_browser_test.sh); optional, nothing above uses it.
PLK_WEB_PACKAGES=(cmake make emscripten libstb-dev fonts-comfortaa python3-fonttools unicode-data)
PLK_WEB_TEST_PACKAGES=(chromium)  # the headless browser of the browser test

plk_install_web() {
  plk_apt_install "${PLK_WEB_PACKAGES[@]}"
}

# Chromium, npm (when no node install brings its own) and playwright-core into web/node_modules.
plk_install_web_test() {
  plk_install_web
  plk_apt_install "${PLK_WEB_TEST_PACKAGES[@]}"
  command -v npm >/dev/null || plk_apt_install npm
  if [ ! -f "$PLK_ROOT/web/node_modules/playwright-core/package.json" ]; then
    (cd "$PLK_ROOT/web" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund >/dev/null)
  fi
}

# Builds the site build-web/site/ (page, .js, .wasm, manifest, icons, worker) with
# emscripten, smallest code.
plk_build_web() {
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S "$PLK_ROOT" -B "$PLK_ROOT/build-web" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$PLK_ROOT/build-web" --target plinkora-site -j"$(nproc)"
}

# ---- The fuzzer of the settings-file reader (tools/fuzz/run_fuzz.sh); optional, like the web build.
PLK_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)  # clang++ with libFuzzer and the sanitizers

plk_install_fuzz() {
  plk_apt_install "${PLK_FUZZ_PACKAGES[@]}"
}

# ---- The Windows game (./play --windows, ./test --windows); optional, like the web build.
PLK_WINDOWS_PACKAGES=(
  cmake make dpkg-dev                     # the build; dpkg-source unpacks the fetched sources
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libsdl2-dev libsdl2-mixer-dev           # their versions are the versions built for Windows
  libstb-dev fonts-comfortaa googletest   # headers, the face, GoogleTest's sources
)
PLK_WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth x11-utils x11-apps openssl python3)  # Wine on a virtual display; xwininfo, xwd; the https test's servers

# The project's own packages too: make_icons and the simulator are built for this machine.
plk_install_windows() {
  plk_apt_install "${PLK_PACKAGES[@]}" "${PLK_WINDOWS_PACKAGES[@]}"
}

plk_install_windows_test() {
  plk_install_windows
  plk_apt_install "${PLK_WINDOWS_TEST_PACKAGES[@]}"
}
