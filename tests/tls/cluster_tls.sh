#!/usr/bin/env bash
# A private cluster serving TLS with certificates made here, for the TLS tests. The cluster is the one
# pg-cluster.sh makes in DIR/cluster (schema, logins); beside it in DIR:
#   ca.crt                  the authority that signed the server's certificate, made for "localhost" only
#   outra_ca.crt            an authority that signed nothing the server shows
#   cliente.crt, cliente.key  a client certificate for the login korim_cert, signed by ca.crt
# korim_cert gets in over TCP only with that certificate; the panel's login korim_painel_tls (password
# in DIR/senha_painel) only reads.
#   cluster_tls.sh start DIR | stop DIR
set -euo pipefail

acao=${1:?start|stop}
dir=$(realpath -m "${2:?folder}")
raiz=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
como_pg() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# The cluster's own files, as pg-cluster.sh names them.
base=/tmp/korim-pg-$(printf '%s' "$dir/cluster" | md5sum | cut -c1-12)

case "$acao" in
start)
  bash "$raiz/scripts/pg-cluster.sh" start "$dir/cluster" >/dev/null
  cd "$dir"
  chave() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; chmod 600 "$1"; }
  autoridade() {
    chave "$1.key"
    openssl req -x509 -new -key "$1.key" -days 2 -subj "/CN=$2" -out "$1.crt"
  }
  assinado() { # name, subject, extensions
    chave "$1.key"
    openssl req -new -key "$1.key" -subj "/CN=$2" -out "$1.csr"
    openssl x509 -req -in "$1.csr" -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile <(printf '%s\n' "$3") -out "$1.crt" 2>/dev/null
  }
  autoridade ca "Autoridade de teste"
  autoridade outra_ca "Outra autoridade"
  assinado servidor localhost "subjectAltName=DNS:localhost"
  assinado cliente korim_cert "keyUsage=digitalSignature"
  od -An -N12 -tx1 /dev/urandom | tr -d ' \n' >senha_painel

  mkdir -p "$base/tls"
  cp servidor.crt servidor.key ca.crt "$base/tls/"
  if [ "$(id -u)" = 0 ]; then chown -R postgres:postgres "$base/tls"; fi
  if ! grep -q '^hostssl all korim_cert' "$base/data/pg_hba.conf"; then
    { echo 'hostssl all korim_cert 127.0.0.1/32 cert'; cat "$base/data/pg_hba.conf"; } >"$dir/hba"
    como_pg tee "$base/data/pg_hba.conf" <"$dir/hba" >/dev/null
  fi
  porta=$(cat "$dir/cluster/port")
  psql -X -q -v ON_ERROR_STOP=1 -h "$base/sock" -p "$porta" -U postgres -d postgres \
    -v tls="$base/tls" -v senha="$(cat senha_painel)" >/dev/null <<'SQL'
ALTER SYSTEM SET ssl = on;
SELECT format('ALTER SYSTEM SET ssl_cert_file = %L', :'tls' || '/servidor.crt') \gexec
SELECT format('ALTER SYSTEM SET ssl_key_file = %L', :'tls' || '/servidor.key') \gexec
SELECT format('ALTER SYSTEM SET ssl_ca_file = %L', :'tls' || '/ca.crt') \gexec
SELECT 'CREATE ROLE korim_cert LOGIN NOINHERIT' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korim_cert') \gexec
GRANT korim_user TO korim_cert;
SELECT 'CREATE ROLE korim_painel_tls LOGIN IN ROLE korim_leitura'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'korim_painel_tls') \gexec
SELECT format('ALTER ROLE korim_painel_tls PASSWORD %L', :'senha') \gexec
SQL
  como_pg "$bin/pg_ctl" -D "$base/data" -m fast -w -t 60 restart >/dev/null
  echo "TLS cluster ready: port $porta"
  ;;
stop)
  bash "$raiz/scripts/pg-cluster.sh" stop "$dir/cluster"
  rm -rf "$base"
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
