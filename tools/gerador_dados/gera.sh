#!/usr/bin/env bash
# Fills a database that holds the schema with the demo master data and a generated history.
#   gera.sh [--perfil 2m|20k] [--registros N] [--dias N] [--cabecas-lote N] [--sem-demo] -- <psql connection options>
# e.g. gera.sh --perfil 20k -- -h /tmp/sock -p 5432 -U postgres -d korim_carga
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
raiz=$(cd "$aqui/../.." && pwd)
registros=2000000 dias=730 cabecas=111 demo=1
while [ $# -gt 0 ]; do
  case "$1" in
    --perfil)
      case "$2" in
        2m) registros=2000000 dias=730 ;;
        20k) registros=20000 dias=180 ;;
        *) echo "perfil desconhecido: $2" >&2; exit 2 ;;
      esac; shift 2 ;;
    --registros) registros=$2; shift 2 ;;
    --dias) dias=$2; shift 2 ;;
    --cabecas-lote) cabecas=$2; shift 2 ;;
    --sem-demo) demo=0; shift ;;
    --) shift; break ;;
    *) echo "opção desconhecida: $1" >&2; exit 2 ;;
  esac
done
for n in "$registros" "$dias" "$cabecas"; do
  [[ "$n" =~ ^[1-9][0-9]*$ ]] || { echo "tamanho inválido: $n" >&2; exit 2; }
done
if [ "$demo" = 1 ]; then
  for f in "$raiz"/sql/demo/*.sql; do
    psql -X -q -v ON_ERROR_STOP=1 "$@" -f "$f" >/dev/null
  done
fi
psql -X -q -v ON_ERROR_STOP=1 -v registros="$registros" -v dias="$dias" -v cabecas_lote="$cabecas" "$@" \
  -f "$aqui/gera.sql" >/dev/null
