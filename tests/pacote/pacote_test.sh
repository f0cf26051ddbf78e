#!/usr/bin/env bash
# Builds the Debian package from this build folder (cpack on the binaries already built, not a second
# Release build), unpacks it into a scratch folder and checks what a workstation would get.
# usage: pacote_test.sh BUILD_DIR SOURCE_DIR VERSION SCRATCH_DIR [CPACK]
set -uo pipefail
build=$1 fonte=$2 versao=$3 rascunho=$4 cpack=${5:-cpack}

falhas=0
falha() { echo "FAIL: $*" >&2; falhas=$((falhas + 1)); }

rm -rf "$rascunho"
mkdir -p "$rascunho"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$rascunho/saida" >"$rascunho/cpack.log" 2>&1; then
  cat "$rascunho/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
fi
arquitetura=$(dpkg --print-architecture)
deb=$rascunho/saida/korim_${versao}_${arquitetura}.deb
if [ ! -f "$deb" ]; then
  ls "$rascunho/saida" >&2
  echo "FAIL: no $deb" >&2
  exit 1
fi
raiz=$rascunho/raiz
dpkg-deb -x "$deb" "$raiz" || { echo "FAIL: dpkg-deb -x" >&2; exit 1; }
listagem=$(dpkg-deb -c "$deb")

# path in the package | what it must be
while IFS='|' read -r caminho tipo; do
  [ -n "$caminho" ] || continue
  arquivo=$raiz/$caminho
  case $tipo in
    executavel) [ -f "$arquivo" ] && [ -x "$arquivo" ] || falha "$caminho: missing or not executable" ;;
    elf)        [ -f "$arquivo" ] && readelf -h "$arquivo" >/dev/null 2>&1 || falha "$caminho: missing or not ELF" ;;
    texto)      [ -s "$arquivo" ] || falha "$caminho: missing or empty" ;;
  esac
done <<'LISTA'
usr/bin/korim-host|executavel
usr/bin/korim-simulador|executavel
usr/lib/korim/libpontocontrole1.so|elf
usr/share/man/man1/korim-host.1.gz|texto
usr/share/applications/korim-host.desktop|texto
usr/share/doc/korim/README|texto
etc/korim/estacao.conf|texto
LISTA

# Every schema and demo file of the sources, unchanged.
for pasta in postgresql demo; do
  n=0
  for f in "$fonte/sql/$pasta"/*.sql; do
    n=$((n + 1))
    cmp -s "$f" "$raiz/usr/share/korim/sql/$pasta/$(basename "$f")" || falha "sql/$pasta/$(basename "$f") missing or changed"
  done
  [ "$n" -gt 0 ] || falha "no sources in sql/$pasta"
done

# The settings file holds the database login: readable by its group only, and shipped without one.
grep -qE '^-rw-r----- root/root .* \./etc/korim/estacao\.conf$' <<<"$listagem" \
  || falha "etc/korim/estacao.conf is not 0640 root: $(grep estacao.conf <<<"$listagem")"
grep -qiE '^[[:space:]]*SERVER NAME[[:space:]]*=' "$raiz/etc/korim/estacao.conf" || falha "sample settings without SERVER NAME"
if grep -iE '^[[:space:]]*PASSWORD[[:space:]]*=' "$raiz/etc/korim/estacao.conf" | grep -qvE '=[[:space:]]*$'; then
  falha "sample settings carry a password"
fi

# Stripped, and nothing points back at the build folder.
for bin in usr/bin/korim-host usr/bin/korim-simulador usr/lib/korim/libpontocontrole1.so; do
  [ -f "$raiz/$bin" ] || continue
  readelf -S "$raiz/$bin" | grep -q '\.debug_info' && falha "$bin keeps its debug symbols"
  readelf -d "$raiz/$bin" | grep -E 'RPATH|RUNPATH' | grep -qF "$build" && falha "$bin has a run path into $build"
done

zcat "$raiz/usr/share/man/man1/korim-host.1.gz" 2>/dev/null | grep -q "^\.TH KORIM-HOST 1 .*$versao" \
  || falha "man page without its header and version"
for opcao in settings library modeless company script close-after check help version; do
  zcat "$raiz/usr/share/man/man1/korim-host.1.gz" 2>/dev/null | grep -qF -- "\\-\\-${opcao//-/\\-}" \
    || falha "man page does not describe --$opcao"
done
grep -qx 'Exec=korim-host' "$raiz/usr/share/applications/korim-host.desktop" || falha "desktop file does not start korim-host"
grep -qx 'Type=Application' "$raiz/usr/share/applications/korim-host.desktop" || falha "desktop file is not an application"

# Control data: dependencies from what the binaries link and what Qt loads at run time.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || falha "Depends is empty"
for pacote in libqt6core6 libqt6widgets6 libqt6sql6 libqt6sql6-psql qt6-qpa-plugins libpq5; do
  grep -qE "(^|, )$pacote( |,|$)" <<<"$depends" || falha "Depends does not name $pacote: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = korim ] || falha "package name is not korim"
[ "$(dpkg-deb -f "$deb" Version)" = "$versao" ] || falha "package version is not $versao"
controle=$rascunho/controle
dpkg-deb -e "$deb" "$controle"
grep -qx '/etc/korim/estacao.conf' "$controle/conffiles" 2>/dev/null || falha "estacao.conf is not a conffile"
[ -x "$controle/postinst" ] && grep -q 'groupadd --system korim' "$controle/postinst" \
  || falha "postinst missing, not executable or not making the group korim"

# The unpacked host: its version, and its own library found from usr/bin (a database that is not
# there is exit 4; a library not found would be 3, settings that do not parse 2).
host=$raiz/usr/bin/korim-host
export QT_QPA_PLATFORM=offscreen HOME=$rascunho/casa XDG_CONFIG_HOME=$rascunho/casa/.config
export KORIM_ROLE_PASSWORD=nenhuma
unset DISPLAY WAYLAND_DISPLAY LD_LIBRARY_PATH KORIM_ROLE_PASSWORD_FILE
mkdir -p "$XDG_CONFIG_HOME"
saida=$(timeout 30 "$host" --version 2>"$rascunho/versao.err") && [ "$saida" = "korim-host $versao" ] \
  || falha "korim-host --version: '$saida' $(cat "$rascunho/versao.err")"
# The sample settings as shipped, pointed at a server that is not there: they must parse.
sed "s|^SERVER NAME=.*|SERVER NAME=$rascunho/sem-servidor:5432/korim|" "$raiz/etc/korim/estacao.conf" \
  >"$rascunho/estacao.conf"
timeout 30 "$host" --settings "$rascunho/estacao.conf" >"$rascunho/host.out" 2>&1 </dev/null
codigo=$?
[ "$codigo" -eq 4 ] || falha "unpacked korim-host did not reach the database step with its own library (exit $codigo): $(cat "$rascunho/host.out")"

if [ "$falhas" -gt 0 ]; then
  echo "$falhas check(s) failed; package: $deb" >&2
  exit 1
fi
echo "package ok: $deb"
