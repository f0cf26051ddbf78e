#!/usr/bin/env bash
# A private PostgreSQL cluster for tests and the demo, named by DIR: its files live under /tmp (the
# postgres system user may not reach DIR), its socket folder is written to DIR/socket and its TCP
# port on 127.0.0.1 to DIR/port; the schema is loaded into the database "korim_template".
#   pg-cluster.sh start DIR [--demo]   start (initdb on first use) and (re)load the template
#   pg-cluster.sh stop DIR
set -euo pipefail

acao=${1:?start|stop}
dir=$(realpath -m "${2:?cluster folder}")
shift 2 || true
raiz=$(cd "$(dirname "$0")/.." && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server not installed (scripts/setup installs it)" >&2; exit 1; }

como_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

mkdir -p "$dir"
base=/tmp/korim-pg-$(printf '%s' "$dir" | md5sum | cut -c1-12)

case "$acao" in
start)
  mkdir -p "$base/sock"
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$base"; fi
  echo "$base/sock" >"$dir/socket"
  if [ ! -f "$base/data/PG_VERSION" ]; then
    como_pg "$bin/initdb" -D "$base/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$base/initdb.log" 2>&1 \
      || { cat "$base/initdb.log" >&2; exit 1; }
    como_pg tee "$base/data/pg_hba.conf" >/dev/null <<'HBA'
local all postgres trust
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
HBA
  fi
  if ! como_pg "$bin/pg_ctl" -D "$base/data" status >/dev/null 2>&1; then
    porta=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    echo "$porta" >"$dir/port"
    como_pg "$bin/pg_ctl" -D "$base/data" -l "$base/server.log" -w -t 60 \
      -o "-p $porta -k $base/sock -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null
  fi
  porta=$(cat "$dir/port")
  psql_admin() { psql -X -q -v ON_ERROR_STOP=1 -h "$base/sock" -p "$porta" -U postgres "$@"; }
  psql_admin -d postgres -c "DROP DATABASE IF EXISTS korim_template WITH (FORCE)" -c "CREATE DATABASE korim_template" >/dev/null
  for f in "$raiz"/sql/postgresql/*.sql; do
    [ -e "$f" ] || continue
    psql_admin -d korim_template -f "$f" >/dev/null
  done
  # The application role's password and the station's login; both are settings of the cluster's
  # owner, defaulting to the private demo values.
  psql_admin -d korim_template -v senha_papel="${KORIM_ROLE_PASSWORD:-korim-demo}" \
    -v usuario="${KORIM_DB_USER:-korim_app}" -v senha_login="${KORIM_DB_PASSWORD:-korim-demo}" >/dev/null <<'SQL'
CALL korim.definir_senha_papel(:'senha_papel');
SELECT format('CREATE ROLE %I LOGIN NOINHERIT', :'usuario')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'usuario') \gexec
SELECT format('ALTER ROLE %I PASSWORD %L', :'usuario', :'senha_login') \gexec
SELECT format('GRANT korim_user TO %I', :'usuario') \gexec
SQL
  if [ "${1:-}" = "--demo" ]; then
    for f in "$raiz"/sql/demo/*.sql; do
      [ -e "$f" ] || continue
      psql_admin -d korim_template -f "$f" >/dev/null
    done
  fi
  echo "cluster ready: socket $base/sock port $porta"
  ;;
stop)
  if [ -f "$base/data/PG_VERSION" ]; then
    como_pg "$bin/pg_ctl" -D "$base/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
