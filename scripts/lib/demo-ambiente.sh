# Sourced by scripts/run and scripts/captura: the demo's surroundings for the station window.
#   demo_preparar PASTA BUILD
# starts a private PostgreSQL cluster in PASTA/pg with the schema and a demo slaughter day (database
# korim_demo), starts the outside-service simulator (port KORIM_SIMULADOR_PORTA, default 18080, where
# the demo's integration rows point) and writes the station's settings file PASTA/estacao.settings.
# Leaves:
#   demo_settings   the settings file
#   demo_host       the host's command line (array) opening the station library
#   demo_pids       processes to end (demo_encerrar does it, and stops the cluster)
demo_pids=()

demo_preparar() {
  local estado=$1 build=$2
  local raiz_lib
  raiz_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  mkdir -p "$estado"
  demo_pasta=$estado
  export KORIM_ROLE_PASSWORD=${KORIM_ROLE_PASSWORD:-korim-demo}
  bash "$raiz_lib/scripts/pg-cluster.sh" start "$estado/pg" --demo
  local socket porta
  socket=$(cat "$estado/pg/socket")
  porta=$(cat "$estado/pg/port")

  psql -X -q -h "$socket" -p "$porta" -U postgres -d postgres \
    -c "DROP DATABASE IF EXISTS korim_demo WITH (FORCE)" -c "CREATE DATABASE korim_demo TEMPLATE korim_template"

  # The outside traceability service's simulator, where the demo's integration rows point.
  if [ -x "$build/bin/korim-simulador" ]; then
    "$build/bin/korim-simulador" --port "${KORIM_SIMULADOR_PORTA:-18080}" >"$estado/simulador.log" 2>&1 &
    demo_pids+=($!)
  fi

  demo_settings=$estado/estacao.settings
  (umask 077; cat >"$demo_settings" <<CFG
SERVER NAME=$socket:$porta/korim_demo
USER NAME=${KORIM_DB_USER:-korim_app}
PASSWORD=${KORIM_DB_PASSWORD:-korim-demo}
DEFAULT COMPANY=1
DRIVER NAME=PostgreSQL
CFG
  )
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
  demo_host=("$build/bin/korim-host" --settings "$demo_settings" --library "$build/bin/libpontocontrole1.so")
}

demo_encerrar() {
  local p
  for p in "${demo_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  demo_pids=()
  if [ -n "${demo_pasta:-}" ]; then
    bash "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/pg-cluster.sh" stop "$demo_pasta/pg"
  fi
}
