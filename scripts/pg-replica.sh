#!/usr/bin/env bash
# A primary with a streaming standby, for the failover test: the primary is a private cluster as
# pg-cluster.sh makes it (schema and logins loaded), the standby a base backup of it that follows it.
#   pg-replica.sh start DIR     primary in DIR/primario, standby in DIR/standby (each has port and socket)
#   pg-replica.sh promote DIR   stops the primary and promotes the standby, as after a primary's loss
#   pg-replica.sh stop DIR
set -euo pipefail

acao=${1:?start|promote|stop}
dir=$(realpath -m "${2:?folder}")
raiz=$(cd "$(dirname "$0")/.." && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server not installed (scripts/setup installs it)" >&2; exit 1; }

como_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The files of a cluster named by its folder, as pg-cluster.sh names them.
base_de() { echo "/tmp/korim-pg-$(printf '%s' "$1" | md5sum | cut -c1-12)"; }

primario=$dir/primario
standby=$dir/standby
base_p=$(base_de "$primario")
base_s=$(base_de "$standby")

case "$acao" in
start)
  bash "$raiz/scripts/pg-cluster.sh" start "$primario" >/dev/null
  if ! grep -q '^local replication postgres trust' "$base_p/data/pg_hba.conf"; then
    echo 'local replication postgres trust' | como_pg tee -a "$base_p/data/pg_hba.conf" >/dev/null
    como_pg "$bin/pg_ctl" -D "$base_p/data" reload >/dev/null
  fi
  if como_pg "$bin/pg_ctl" -D "$base_s/data" status >/dev/null 2>&1; then
    como_pg "$bin/pg_ctl" -D "$base_s/data" -m fast -w stop >/dev/null
  fi
  rm -rf "$base_s"
  mkdir -p "$base_s/sock" "$standby"
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$base_s"; fi
  como_pg "$bin/pg_basebackup" -h "$(cat "$primario/socket")" -p "$(cat "$primario/port")" -U postgres \
    -D "$base_s/data" -R -X stream -c fast >"$base_s/basebackup.log" 2>&1 || { cat "$base_s/basebackup.log" >&2; exit 1; }
  porta=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  echo "$porta" >"$standby/port"
  echo "$base_s/sock" >"$standby/socket"
  como_pg "$bin/pg_ctl" -D "$base_s/data" -l "$base_s/server.log" -w -t 60 \
    -o "-p $porta -k $base_s/sock -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
  echo "primary on port $(cat "$primario/port"), standby on port $porta"
  ;;
promote)
  bash "$raiz/scripts/pg-cluster.sh" stop "$primario"
  como_pg "$bin/pg_ctl" -D "$base_s/data" -w -t 60 promote >/dev/null
  ;;
stop)
  bash "$raiz/scripts/pg-cluster.sh" stop "$primario"
  if [ -f "$base_s/data/PG_VERSION" ]; then
    como_pg "$bin/pg_ctl" -D "$base_s/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$base_s" "$base_p"
  ;;
*)
  echo "usage: $0 start|promote|stop DIR" >&2; exit 2 ;;
esac
