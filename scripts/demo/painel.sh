# Sourced by scripts/run after demo_preparar: the supervisor's panel over the demo day, beside the
# station.
#   painel_iniciar PASTA BUILD   starts korim-painel on korim_demo through a read-only login made for
#                                the run (port KORIM_PAINEL_PORTA, default 8470); the panel's password,
#                                new each run, is in PASTA/painel-senha (readable by its owner only)
#   painel_resumo                signs in as a page does and prints the day the page shows
# The process joins demo_pids, so demo_encerrar ends it.

painel_iniciar() {
  local estado=$1 build=$2 socket porta senha_login
  socket=$(cat "$estado/pg/socket")
  porta=$(cat "$estado/pg/port")
  painel_url=http://127.0.0.1:${KORIM_PAINEL_PORTA:-8470}/
  painel_senha=$estado/painel-senha
  senha_login=$(python3 -c 'import secrets; print(secrets.token_urlsafe(18))')
  (umask 077; python3 -c 'import secrets; print(secrets.token_urlsafe(12))' >"$painel_senha")

  psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$porta" -U postgres -d postgres -v senha="$senha_login" <<'SQL'
DROP ROLE IF EXISTS korim_painel_demo;
CREATE ROLE korim_painel_demo LOGIN PASSWORD :'senha' IN ROLE korim_leitura;
SQL
  local hash
  hash=$("$build/bin/korim-painel" --hash-password <"$painel_senha")
  (umask 077; cat >"$estado/painel.conf" <<CFG
SERVER NAME=$socket:$porta/korim_demo
USER NAME=korim_painel_demo
PASSWORD=$senha_login
DRIVER NAME=PostgreSQL
LISTEN PORT=${KORIM_PAINEL_PORTA:-8470}
PANEL PASSWORD HASH=$hash
CFG
  )
  "$build/bin/korim-painel" --settings "$estado/painel.conf" >"$estado/painel.log" 2>&1 &
  demo_pids+=($!)
  local pid=$! i
  for i in $(seq 1 100); do
    grep -q 'escutando em' "$estado/painel.log" && break
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "O painel não iniciou:" >&2
      cat "$estado/painel.log" >&2
      return 1
    fi
    sleep 0.1
  done
  grep -q 'escutando em' "$estado/painel.log" || { echo "O painel não respondeu em 10 s" >&2; return 1; }
  echo "Painel do supervisor: $painel_url (senha em $painel_senha)"
}

painel_resumo() {
  python3 - "$painel_url" "$painel_senha" <<'PY'
import http.cookiejar, json, sys, urllib.parse, urllib.request

url, arquivo = sys.argv[1], sys.argv[2]
senha = open(arquivo, encoding="utf-8").read().strip()
cliente = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))
cliente.open(url + "entrar", urllib.parse.urlencode({"senha": senha}).encode(), timeout=10)
r = json.load(cliente.open(url + "api/retrato", timeout=10))
registrados = sum(l["registrados"] for l in r["lotes"])
print(f"Painel em {r['data']}: {registrados} animais registrados em {len(r['lotes'])} lotes")
for l in r["lotes"]:
    c = l["classificacao"]
    fim = " (encerrado)" if l["encerrado"] else ""
    print(f"  lote {l['numero']}: {l['registrados']} de {l['cabecas']} cabeças{fim}; "
          f"EX {c['EX']}, NE {c['NE']}, NR {c['NR']}")
for e in r["estacoes"]:
    print(f"  estação {e['nome']}: {e['ultimaHora']} na última hora")
for a in r["alertas"]:
    print(f"  alerta: {a['texto']}")
PY
}
