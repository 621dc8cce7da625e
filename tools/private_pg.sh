# A private PostgreSQL cluster for a test or a bench, sourced: its data in DIR/pg, reached only
# through a unix socket in DIR (no TCP), owned by an unprivileged user when run as root, since
# PostgreSQL refuses to run as root. `pg_bin` is empty where Debian's postgresql is missing.
#   source tools/private_pg.sh
#   pg_up DIR MAX_CONNECTIONS [-c NAME=VALUE]...   then connect with host=DIR user=plinkora
#   pg_down DIR                                      stops it, if it runs (for a trap)
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
pg_user=""

pg_as() { ${pg_user:+runuser -u "$pg_user" --} "$@"; }

pg_up() {
  local dir=$1 most=$2
  shift 2
  if [ "$(id -u)" -eq 0 ]; then
    pg_user=$(id -u postgres >/dev/null 2>&1 && echo postgres || echo nobody)
    chown "$pg_user" "$dir"
  fi
  pg_as "$pg_bin/initdb" -A trust -U plinkora -D "$dir/pg" >/dev/null
  pg_as "$pg_bin/pg_ctl" -w -t 60 -D "$dir/pg" -l "$dir/pg.log" \
    -o "-c listen_addresses='' -c unix_socket_directories=$dir -c max_connections=$most $*" start >/dev/null
}

pg_down() {
  if [ -n "$pg_bin" ] && [ -d "$1/pg" ]; then
    pg_as "$pg_bin/pg_ctl" -w -m fast -D "$1/pg" stop >/dev/null 2>&1 || true
  fi
}
