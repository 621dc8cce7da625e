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
# appear on its board after verification, and is watched back from the board; a second server
# over PostgreSQL (a private cluster, when Debian's postgresql is installed) gets the same run.
server_urls=()
server_bin="$PLK_ROOT/build/plinkora-server"
if [ -x "$server_bin" ]; then
  scratch=$(mktemp -d)
  source "$PLK_ROOT/tools/private_pg.sh"
  cleanup() {
    for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    pg_down "$scratch/pg"
    rm -rf "$scratch"
  }
  trap cleanup EXIT
  # The site's port is chosen here, so that the servers' watch links can name it.
  export PLK_SITE_PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  watch_page="http://127.0.0.1:$PLK_SITE_PORT/watch.html"
  start_server() {
    local out=$1; shift
    "$server_bin" --port 0 --watch-page "$watch_page" "$@" >"$out" 2>&1 &
    local url=""
    for _ in $(seq 1 100); do
      url=$(grep -o 'http://127.0.0.1:[0-9]*' "$out" | head -1 || true)
      [ -n "$url" ] && break
      sleep 0.1
    done
    [ -n "$url" ] || { echo "run_browser_test: the score server did not start: $(cat "$out")" >&2; exit 1; }
    server_urls+=("$url")
  }
  start_server "$scratch/out" --sqlite "$scratch/scores.db"
  if [ -n "$pg_bin" ] && [ -x "$pg_bin/initdb" ]; then
    # In a directory of its own, which the cluster's user (not root) must be able to reach.
    mkdir "$scratch/pg"
    if [ "$(id -u)" -eq 0 ]; then chmod 755 "$scratch"; fi
    pg_up "$scratch/pg" 100 -c fsync=off
    PLINKORA_PG_CONNINFO="host=$scratch/pg user=plinkora dbname=postgres" start_server "$scratch/pg-out" --db postgres
  else
    echo "run_browser_test: no PostgreSQL here; the watch is checked on SQLite only" >&2
  fi
fi
cd "$PLK_ROOT/web"
node browser_test.mjs "$PLK_ROOT/build-web" "$browser" "${server_urls[@]}"
