# Sourced by scripts/run: a private print spooler (CUPS) for the demo, so that the station's labels
# take the same way as on a line workstation, a raw job on a print queue, and land in files: each
# queue appends every job's bytes to its file.
#   fila_iniciar              starts the scheduler and exports CUPS_SERVER
#   fila_criar FILA ARQUIVO   a raw queue writing to ARQUIVO (emptied)
#   fila_padrao FILA          the default queue, where the station's "TSPRN" prints
#   fila_encerrar             stops the scheduler and removes its folder
fila_pasta=
fila_pid=

fila_iniciar() {
  fila_pasta=$(mktemp -d /tmp/korim-demo-cups-XXXXXX)
  # The scheduler's own user reaches its spool folders under this one.
  chmod 755 "$fila_pasta"
  mkdir -p "$fila_pasta"/{conf,spool/tmp,cache,state,log,bin/backend}
  ln -s /usr/lib/cups/daemon "$fila_pasta/bin/daemon"
  # Run as root by the scheduler only when owned by root and closed to others.
  cat >"$fila_pasta/bin/backend/arquivo" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct arquivo "Unknown" "Arquivo"'; exit 0; }
destino=${DEVICE_URI#arquivo:}
if [ -n "$6" ]; then cat "$6"; else cat; fi >>"$destino"
BACKEND
  chmod 700 "$fila_pasta/bin/backend/arquivo"
  local usuario=""
  [ "$(id -u)" = 0 ] && usuario=$'User lp\nGroup lp\nSystemGroup root'
  cat >"$fila_pasta/conf/cups-files.conf" <<CONF
ServerRoot $fila_pasta/conf
RequestRoot $fila_pasta/spool
TempDir $fila_pasta/spool/tmp
CacheDir $fila_pasta/cache
StateDir $fila_pasta/state
ServerBin $fila_pasta/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $fila_pasta/log/error_log
AccessLog $fila_pasta/log/access_log
PageLog $fila_pasta/log/page_log
$usuario
CONF
  cat >"$fila_pasta/conf/cupsd.conf" <<CONF
Listen $fila_pasta/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultShared No
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  /usr/sbin/cupsd -f -c "$fila_pasta/conf/cupsd.conf" -s "$fila_pasta/conf/cups-files.conf" \
    >"$fila_pasta/log/saida" 2>&1 &
  fila_pid=$!
  local i
  for i in $(seq 100); do
    [ -S "$fila_pasta/cups.sock" ] && break
    kill -0 "$fila_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -S "$fila_pasta/cups.sock" ]; then
    echo "o spooler de impressão da demonstração não iniciou:" >&2
    cat "$fila_pasta/log/saida" "$fila_pasta/log/error_log" >&2 2>/dev/null || true
    return 1
  fi
  export CUPS_SERVER=$fila_pasta/cups.sock
  # Only the scheduler's default counts, not a user's choice.
  unset LPDEST PRINTER
}

# lpadmin warns on stderr that raw queues are deprecated, and a label printer needs one: its messages
# are shown only when it fails.
fila_lpadmin() {
  if ! lpadmin "$@" 2>"$fila_pasta/log/lpadmin"; then
    echo "lpadmin $*: $(cat "$fila_pasta/log/lpadmin")" >&2
    return 1
  fi
}

fila_criar() {
  : >"$2"
  fila_lpadmin -p "$1" -v "arquivo:$2" -E
}

fila_padrao() { fila_lpadmin -d "$1"; }

fila_encerrar() {
  if [ -n "$fila_pid" ]; then
    kill "$fila_pid" 2>/dev/null || true
    wait "$fila_pid" 2>/dev/null || true
    fila_pid=
  fi
  if [ -n "$fila_pasta" ]; then rm -rf "$fila_pasta"; fi
  fila_pasta=
}
