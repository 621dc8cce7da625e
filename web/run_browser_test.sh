#!/usr/bin/env bash
# Builds the web version (build-web/) if needed and runs the browser test against it in
# headless Chromium. Installs what it needs first (Debian packages, playwright-core).
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$PLK_ROOT/tools/setup.sh"
plk_install_web_test
plk_build_web >/dev/null
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "run_browser_test: chromium is not on PATH" >&2
  exit 1
fi
# With the native build's score server there, the desktop run is also posted to it and must
# appear on its board after verification.
server_url=""
server_bin="$PLK_ROOT/build/plinkora-server"
if [ -x "$server_bin" ]; then
  scratch=$(mktemp -d)
  "$server_bin" --port 0 --sqlite "$scratch/scores.db" >"$scratch/out" 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
  for _ in $(seq 1 100); do
    server_url=$(grep -o 'http://127.0.0.1:[0-9]*' "$scratch/out" || true)
    [ -n "$server_url" ] && break
    sleep 0.1
  done
  [ -n "$server_url" ] || { echo "run_browser_test: the score server did not start" >&2; exit 1; }
fi
cd "$PLK_ROOT/web"
node browser_test.mjs "$PLK_ROOT/build-web" "$browser" $server_url
