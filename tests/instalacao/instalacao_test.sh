#!/usr/bin/env bash
# Follows docs/instalacao.md as a plant's IT would: every ```sh block of the page, in order, taken
# from the page at run time. The machine is this one seen through namespaces: /etc, /usr and /var are
# overlays whose changes vanish with the test (the package is really installed with apt-get, its
# groups and users really made), /run and /tmp are empty, the network has only loopback (the
# database server on 127.0.0.1:5432 and its socket in /var/run/postgresql, as Debian's), and the host
# name is the line's. What the test stands in for, besides the person at the keyboard:
#   - sudo (runuser), and systemctl for the panel's unit (its ExecStart run as its User);
#   - a package's first start of its service: "apt-get install postgresql" makes and starts a cluster
#     with Debian's defaults, "apt-get install cups" starts a print server (the packages themselves
#     must already be on the machine, as apt-get would find them without a network);
#   - the words the page asks to replace: OPERADOR an account of the test, /dev/ttyUSB0 a
#     pseudo-terminal, the passwords typed at the prompts.
# usage: instalacao_test.sh BUILD_DIR SOURCE_DIR SCRATCH_DIR
set -euo pipefail
build=$1 fonte=$2 rascunho=$3

if [ -z "${KORIM_INSTALACAO_DENTRO:-}" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "SKIP: needs root (mount and network namespaces, apt-get, users and groups)"
    exit 77
  fi
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: no mount namespaces here"
    exit 77
  fi
  case $(realpath -m "$rascunho") in
    /tmp/* | /run/* | /etc/* | /usr/* | /var/*) echo "FAIL: the scratch folder must be outside the folders the test covers" >&2; exit 1 ;;
  esac
  rm -rf "$rascunho"
  mkdir -p "$rascunho"
  # The package, built from this build folder as the package test does.
  cpack --config "$build/CPackConfig.cmake" -B "$rascunho/pacote" >"$rascunho/cpack.log" 2>&1 \
    || { cat "$rascunho/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
  rm -rf "$rascunho/pacote/_CPack_Packages"
  exec env KORIM_INSTALACAO_DENTRO=1 unshare --mount --net --uts --ipc --pid --fork --mount-proc \
    --propagation private bash "$0" "$@"
fi

# --- inside: a machine of its own ---------------------------------------------------------------
maquina=$rascunho/maquina
mkdir -p "$maquina"
mount -t tmpfs -o mode=755 maquina "$maquina"
for d in etc usr var; do
  mkdir -p "$maquina/$d-cima" "$maquina/$d-trabalho"
  mount -t overlay overlay -o "lowerdir=/$d,upperdir=$maquina/$d-cima,workdir=$maquina/$d-trabalho" "/$d"
done
mount -t tmpfs -o mode=755 run /run
mount -t tmpfs -o mode=1777 tmp /tmp
ip link set lo up
hostname linha1

trabalho=/tmp/instalacao
mkdir -p "$trabalho/bin" "$trabalho/home"
chmod 755 "$trabalho" "$trabalho/home"
saida=$rascunho/passos.log
: >"$saida"

# An operator's account, as a workstation has before the page begins.
useradd --create-home --home-dir "$trabalho/home/operador" --shell /bin/bash operador

# The reader: a pseudo-terminal with a serial device's owner and mode.
python3 - "$trabalho/leitor" <<'PY' &
import os, pty, sys, time
mestre, escravo = pty.openpty()
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(os.ttyname(escravo))
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
time.sleep(3600)
PY
for _ in $(seq 100); do [ -f "$trabalho/leitor" ] && break; sleep 0.05; done
leitor=$(cat "$trabalho/leitor")
chgrp dialout "$leitor"
chmod 660 "$leitor"

# --- stand-ins ----------------------------------------------------------------------------------
cat >"$trabalho/bin/sudo" <<'SH'
#!/bin/bash
usuario=root
while [ $# -gt 0 ]; do
  case $1 in
    -u) usuario=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "sudo (teste): opção não prevista $1" >&2; exit 1 ;;
    *) break ;;
  esac
done
if [ "$usuario" = root ]; then exec "$@"; fi
exec runuser -u "$usuario" -- env PATH="$PATH" "$@"
SH

cat >"$trabalho/bin/apt-get" <<SH
#!/bin/bash
set -e
# A local package file installs for real. Named packages must already be here (this machine has no
# mirror to fetch from, nor should a test upgrade it): their installation is their first start.
for p in "\$@"; do
  case \$p in *.deb) exec env DEBIAN_FRONTEND=noninteractive /usr/bin/apt-get "\$@" ;; esac
done
for p in "\$@"; do
  case \$p in
    -* | install) continue ;;
  esac
  dpkg-query -W -f='\${Status}' "\$p" 2>/dev/null | grep -q 'install ok installed' \
    || { echo "apt-get (teste): o pacote \$p não está nesta máquina" >&2; exit 100; }
  case \$p in
    postgresql) bash "$trabalho/bin/.iniciar-postgresql" ;;
    cups) bash "$trabalho/bin/.iniciar-cups" ;;
  esac
done
SH

cat >"$trabalho/bin/.iniciar-postgresql" <<SH
#!/bin/bash
# Debian's first start of the server: a cluster with its defaults (peer on the socket, passwords
# over TCP from the machine itself), socket in /var/run/postgresql, port 5432.
set -e
[ -f "$trabalho/pg.iniciado" ] && exit 0
bin=\$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
dados=/var/lib/postgresql/instalacao/main
install -d -o postgres -g postgres /var/run/postgresql /var/lib/postgresql/instalacao
install -o postgres -g postgres /dev/null "$trabalho/postgresql.log"
runuser -u postgres -- "\$bin/initdb" -D "\$dados" --auth-local=peer --auth-host=scram-sha-256 -E UTF8 \
  --locale=C.UTF-8 >"$trabalho/initdb.log" 2>&1 || { cat "$trabalho/initdb.log" >&2; exit 1; }
runuser -u postgres -- "\$bin/pg_ctl" -D "\$dados" -l "$trabalho/postgresql.log" -w -t 60 \
  -o "-c port=5432 -c listen_addresses=localhost -c unix_socket_directories=/var/run/postgresql" \
  start >/dev/null </dev/null
touch "$trabalho/pg.iniciado"
SH

cat >"$trabalho/bin/.iniciar-cups" <<SH
#!/bin/bash
# The print server's first start, private to this machine; its address goes to the next steps.
set -e
[ -f "$trabalho/cups-servidor" ] && exit 0
. "$fonte/scripts/demo/fila-etiquetas.sh"
fila_iniciar </dev/null
ln -s /usr/lib/cups/backend/socket "\$fila_pasta/bin/backend/socket"
printf '%s' "\$CUPS_SERVER" >"$trabalho/cups-servidor"
SH

cat >"$trabalho/bin/systemctl" <<SH
#!/bin/bash
# Only the panel's unit is started: its ExecStart as its User, as systemd would.
set -e
if [ "\$1 \$2" = "enable --now" ] && [ "\$3" = korim-painel ]; then
  unidade=/lib/systemd/system/korim-painel.service
  usuario=\$(sed -n 's/^User=//p' "\$unidade")
  comando=\$(sed -n 's/^ExecStart=//p' "\$unidade")
  runuser -u "\$usuario" -- \$comando >"$trabalho/painel.log" 2>&1 </dev/null &
  echo \$! >"$trabalho/painel.pid"
  exit 0
fi
echo "systemctl (teste): \$* não executado" >&2
SH
chmod 755 "$trabalho"/bin/*

export PATH=$trabalho/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export QT_QPA_PLATFORM=offscreen KORIM_LOG=stderr
unset XDG_CONFIG_HOME PGHOST PGPORT PGUSER PGDATABASE PGPASSWORD CUPS_SERVER LPDEST PRINTER

# --- the page's commands ------------------------------------------------------------------------
blocos=$trabalho/blocos
mkdir -p "$blocos"
awk -v pasta="$blocos" '
  /^```sh[[:space:]]*$/ { n++; dentro = 1; arquivo = sprintf("%s/%02d.sh", pasta, n); printf "" > arquivo; next }
  /^```/ && dentro { dentro = 0; close(arquivo); next }
  dentro { print > arquivo }
' "$fonte/docs/instalacao.md"
total=$(ls "$blocos" | wc -l)
[ "$total" -ge 8 ] || { echo "FAIL: only $total sh blocks found in docs/instalacao.md" >&2; exit 1; }

# What the person types at each prompt, in the order the block's commands ask.
entradas() {
  local linha
  while IFS= read -r linha; do
    case $linha in
      *"papel senha"*) echo SENHA_DO_PAPEL ;;
      *"login criar korim_app"*) echo SENHA_DO_LOGIN ;;
      *"login criar korim_painel"*) echo SENHA_DO_PAINEL ;;
      *"--hash-password"*) echo SENHA_DO_SUPERVISOR ;;
    esac
  done <"$1"
}

falhou=0
for bloco in "$blocos"/*.sh; do
  sed -i -e 's/OPERADOR/operador/g' -e "s#/dev/ttyUSB0#$leitor#g" "$bloco"
  if [ -f "$trabalho/cups-servidor" ]; then export CUPS_SERVER; CUPS_SERVER=$(cat "$trabalho/cups-servidor"); fi
  quem=root
  if head -n 1 "$bloco" | grep -q '^# as the operator'; then quem=operador; fi
  {
    echo "=== $(basename "$bloco") ($quem)"
    cat "$bloco"
    echo "---"
  } >>"$saida"
  set +e
  if [ "$quem" = root ]; then
    (cd "$rascunho/pacote" && bash -e -o pipefail "$bloco" < <(entradas "$bloco")) >>"$saida" 2>&1
  else
    chmod 644 "$bloco"
    (cd "$trabalho/home/operador" && runuser -u operador -- env PATH="$PATH" bash -e -o pipefail "$bloco" \
      < <(entradas "$bloco")) >>"$saida" 2>&1
  fi
  rc=$?
  set -e
  if [ $rc != 0 ]; then
    echo "FAIL: block $(basename "$bloco") of docs/instalacao.md exited with $rc" >>"$saida"
    falhou=1
    break
  fi
done

# The panel the page started signs the supervisors in with the password typed at its prompt and
# serves the day from the database through its own login.
if [ $falhou = 0 ]; then
  if ! python3 - <<'PY' >>"$saida" 2>&1; then
import http.client, json, time
def pedido(metodo, caminho, corpo=None, cabecalhos={}):
    c = http.client.HTTPConnection("127.0.0.1", 8470, timeout=10)
    c.request(metodo, caminho, corpo, cabecalhos)
    r = c.getresponse()
    return r.status, r.getheader("Set-Cookie") or "", r.read()
for _ in range(100):
    try:
        pedido("GET", "/entrar")
        break
    except OSError:
        time.sleep(0.1)
status, cookie, _ = pedido("POST", "/entrar", "senha=SENHA_DO_SUPERVISOR",
                           {"Content-Type": "application/x-www-form-urlencoded"})
print("painel, entrar:", status)
assert status == 303 and cookie, "the supervisors' password was refused"
status, _, corpo = pedido("GET", "/api/retrato", None, {"Cookie": cookie.split(";")[0]})
print("painel, retrato:", status)
assert status == 200, corpo[:300]
json.loads(corpo)
PY
    echo "FAIL: the panel started by the page does not sign in or serve the day" >>"$saida"
    cat "$trabalho/painel.log" >>"$saida" 2>/dev/null || true
    falhou=1
  fi
fi

cat "$saida"
if [ $falhou != 0 ]; then
  for log in postgresql.log painel.log; do
    [ -f "$trabalho/$log" ] && { echo "=== $log"; tail -n 30 "$trabalho/$log"; }
  done
  exit 1
fi
echo "PASS: $total blocks of docs/instalacao.md"
