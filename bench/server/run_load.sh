#!/usr/bin/env bash
# The score server's figures: verifications per CPU second, then a load test on SQLite and on
# PostgreSQL (a private cluster in a temporary directory, on a unix socket). Everything runs on
# this machine's loopback and stops by itself.
#   bench/server/run_load.sh [BUILD_DIR] [SUBMISSIONS] [CONNECTIONS]
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$PLK_ROOT/build}
submissions=${2:-10000}
connections=${3:-16}
bench="$build/bench/plinkora-server-bench"
server="$build/plinkora-server"
scratch=$(mktemp -d)
pids=()
source "$PLK_ROOT/tools/private_pg.sh"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pg_down "$scratch"
  rm -rf "$scratch"
}
trap cleanup EXIT

# CPU seconds (user + system) the process has used so far.
cpu_of() { awk -v t="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"; }

# Sends the load to the server started last and tells what it cost the server in CPU.
load() {
  local before after
  before=$(cpu_of "${pids[-1]}")
  "$bench" load --port "$port" --submissions "$submissions" --connections "$connections" --forged-every 10
  after=$(cpu_of "${pids[-1]}")
  awk -v a="$after" -v b="$before" -v n="$submissions" \
    'BEGIN { printf "load: the server used %.1f CPU s: %.0f submissions per server CPU second\n", a - b, n / (a - b) }'
  echo "load: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
}

# Starts the server with the given options; sets `port`.
start_server() {
  "$server" --port 0 --threads 8 --submit-rate 0 --read-rate 0 --max-connections-per-client 256 "$@" >"$scratch/out" 2>&1 &
  pids+=($!)
  port=""
  for _ in $(seq 1 100); do
    port=$(grep -o '127.0.0.1:[0-9]*' "$scratch/out" | cut -d: -f2 || true)
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$scratch/out" >&2
  exit 1
}

echo "== verifications per CPU second (one thread, pinned to core 3)"
taskset -c 3 "$bench" verify --runs 200

echo "== load on SQLite: $submissions submissions, every 10th forged, $connections connections"
start_server --sqlite "$scratch/scores.db"
load
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true

if [ -z "$pg_bin" ]; then
  echo "== PostgreSQL: skipped (the postgresql package is not installed)"
  exit 0
fi
pg_up "$scratch" 50
echo "== load on PostgreSQL: $submissions submissions, every 10th forged, $connections connections"
PLINKORA_PG_CONNINFO="host=$scratch user=plinkora dbname=postgres" start_server --db postgres
load
