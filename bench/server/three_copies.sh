#!/usr/bin/env bash
# Verifiers are stateless in front of one PostgreSQL, shown: three plinkora-server copies on
# one private cluster (a unix socket in a temporary directory) behind haproxy on loopback take
# a load of made runs, every 10th forged; then two loads of the same new runs at once, so that
# copies race to store the same run. The board must be one and whole: every run answered
# "stored" is in it once, none twice, none lost. Then one copy behind the same proxy takes the
# first load again, for the throughput of three against one. Exits non-zero when the board is
# not whole. Everything runs on this machine and stops by itself.
#   bench/server/three_copies.sh [BUILD_DIR] [SUBMISSIONS] [CONNECTIONS] [THREADS_PER_COPY]
set -euo pipefail
PLK_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$PLK_ROOT/build}
submissions=${2:-3000}
connections=${3:-24}
threads=${4:-4}
server="$build/plinkora-server"
bench="$build/bench/plinkora-server-bench"
scratch=$(mktemp -d)
pids=()
source "$PLK_ROOT/tools/private_pg.sh"
for tool in "$server" "$bench" "$pg_bin/initdb" "$(command -v haproxy || true)"; do
  if [ ! -x "$tool" ]; then
    echo "three_copies: ${tool:-haproxy} is missing (build the server and its bench; the set-up installs postgresql and haproxy)" >&2
    exit 2
  fi
done
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pg_down "$scratch"
  rm -rf "$scratch"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
sql() { "$pg_bin/psql" -h "$scratch" -U plinkora -d "$1" -Atqc "$2"; }
# The count the load printed for one answer.
count_of() { awk -v s="$2" '$2 == "status" && $3 == s { n = $NF } END { print n + 0 }' "$1"; }
rate_of() { awk '/ a second$/ { print $(NF - 2) }' "$1"; }

# The cluster: no TCP, only the socket in the scratch directory.
pg_up "$scratch" 100 -c fsync=off
sql postgres "CREATE DATABASE three"
sql postgres "CREATE DATABASE one"

# Starts copy $2 on database $1 without waiting for it (copies start together and race to bring
# the schema up to date); wait_copies then fills `ports`.
launch_copy() {
  PLINKORA_PG_CONNINFO="host=$scratch user=plinkora dbname=$1" "$server" --db postgres --port 0 \
    --threads "$threads" --submit-rate 0 --read-rate 0 --trusted-proxy 127.0.0.1 >"$scratch/copy-$2.out" 2>&1 &
  pids+=($!)
}
wait_copies() {
  ports=()
  local i port
  for i in "$@"; do
    port=""
    for _ in $(seq 1 100); do
      port=$(grep -o '127.0.0.1:[0-9]*' "$scratch/copy-$i.out" | head -1 | cut -d: -f2 || true)
      [ -n "$port" ] && break
      sleep 0.1
    done
    [ -n "$port" ] || { cat "$scratch/copy-$i.out" >&2; exit 1; }
    ports+=("$port")
  done
}

# haproxy in front of the copies in `ports`, each checked by /api/health; sets proxy_port. The
# free port is only free when it is picked: another program on the machine may bind it before
# haproxy does, so a proxy that could not bind is started again on another port.
start_proxy() {
  local attempt
  for attempt in 1 2 3; do
    try_proxy && return 0
  done
  cat "$scratch/haproxy.log" >&2
  exit 1
}
try_proxy() {
  proxy_port=$(free_port)
  {
    echo "global"
    echo "  maxconn 4096"
    echo "defaults"
    echo "  mode http"
    echo "  option forwardfor"
    echo "  option http-server-close"
    echo "  timeout connect 5s"
    echo "  timeout client 60s"
    echo "  timeout server 60s"
    echo "frontend scores"
    echo "  bind 127.0.0.1:$proxy_port"
    echo "  default_backend verifiers"
    echo "backend verifiers"
    echo "  balance leastconn"
    echo "  option httpchk GET /api/health"
    echo "  http-check expect status 200"
    local i=0
    for p in "${ports[@]}"; do
      i=$((i + 1))
      echo "  server copy$i 127.0.0.1:$p check inter 1s"
    done
  } >"$scratch/haproxy.cfg"
  haproxy -f "$scratch/haproxy.cfg" -db >"$scratch/haproxy.log" 2>&1 &
  local proxy=$!
  pids+=($proxy)
  for _ in $(seq 1 100); do
    # What answers must be this haproxy, not whatever took the port first.
    kill -0 "$proxy" 2>/dev/null || return 1
    python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$proxy_port/api/health', timeout=2)" 2>/dev/null &&
      kill -0 "$proxy" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

stop_all() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  pids=()
}

whole=1
check() {
  if [ "$1" != "$2" ]; then
    echo "NOT WHOLE: $3: $1, expected $2"
    whole=0
  else
    echo "ok: $3: $1"
  fi
}

forged=$(( (submissions + 9) / 10 ))
honest=$((submissions - forged))
echo "== three copies ($threads request threads each) on one PostgreSQL database behind haproxy"
for i in 1 2 3; do launch_copy three "$i"; done
wait_copies 1 2 3
start_proxy
"$bench" load --port "$proxy_port" --submissions "$submissions" --connections "$connections" --forged-every 10 \
  >"$scratch/three.load" 2>/dev/null
cat "$scratch/three.load"
check "$(count_of "$scratch/three.load" 201)" "$honest" "answered stored"
check "$(count_of "$scratch/three.load" 422)" "$forged" "forged runs refused"
check "$(sql three 'SELECT count(*) FROM scores')" "$honest" "entries on the board"
check "$(sql three 'SELECT count(DISTINCT run_id) FROM scores')" "$honest" "distinct runs on the board"
for i in 1 2 3; do
  echo "copy $i answered $(grep -c ' POST /api/runs ' "$scratch/copy-$i.out" || true) submissions"
done

echo "== the same new runs sent twice at once, so that copies race to store each"
race=$((submissions / 3))
for k in 1 2; do
  "$bench" load --port "$proxy_port" --submissions "$race" --connections "$connections" --forged-every 0 \
    --seed 500000 >"$scratch/race-$k.load" 2>/dev/null &
  race_pids[$k]=$!
done
wait "${race_pids[1]}" "${race_pids[2]}"
stored=$(( $(count_of "$scratch/race-1.load" 201) + $(count_of "$scratch/race-2.load" 201) ))
duplicate=$(( $(count_of "$scratch/race-1.load" 200) + $(count_of "$scratch/race-2.load" 200) ))
check "$stored" "$race" "answered stored across both loads"
check "$duplicate" "$race" "answered duplicate across both loads"
check "$(sql three 'SELECT count(*) FROM scores')" "$((honest + race))" "entries on the board"
check "$(sql three 'SELECT count(DISTINCT run_id) FROM scores')" "$((honest + race))" "distinct runs on the board"
three_rate=$(rate_of "$scratch/three.load")
stop_all

echo "== one copy ($threads request threads) behind the same proxy, the first load again"
launch_copy one 4
wait_copies 4
start_proxy
"$bench" load --port "$proxy_port" --submissions "$submissions" --connections "$connections" --forged-every 10 \
  >"$scratch/one.load" 2>/dev/null
cat "$scratch/one.load"
check "$(sql one 'SELECT count(*) FROM scores')" "$honest" "entries on the board"
one_rate=$(rate_of "$scratch/one.load")
stop_all
awk -v a="$three_rate" -v b="$one_rate" -v n="$(nproc)" -v l="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "three copies: %.0f submissions a second; one copy: %.0f; three give %.2f times one (%d cores, load average %s)\n", a, b, a / b, n, l }'
[ "$whole" -eq 1 ] || { echo "the board is not whole"; exit 1; }
echo "the board is one and whole"
