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
usr/bin/korim-painel|executavel
usr/lib/korim/libpontocontrole1.so|elf
usr/share/man/man1/korim-host.1.gz|texto
usr/share/man/man8/korim-painel.8.gz|texto
lib/systemd/system/korim-painel.service|texto
usr/share/applications/korim-host.desktop|texto
usr/share/doc/korim/README|texto
etc/korim/estacao.conf|texto
etc/korim/painel.conf|texto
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

# The panel's settings: its login and password hash, readable by its group only, shipped with
# neither; every key the program reads is described.
painel_conf=$raiz/etc/korim/painel.conf
grep -qE '^-rw-r----- root/root .* \./etc/korim/painel\.conf$' <<<"$listagem" \
  || falha "etc/korim/painel.conf is not 0640 root: $(grep painel.conf <<<"$listagem")"
if grep -iE '^[[:space:]]*(PASSWORD|PANEL PASSWORD HASH)[[:space:]]*=' "$painel_conf" | grep -qvE '=[[:space:]]*$'; then
  falha "sample panel settings carry a password or a password hash"
fi
for chave in 'SERVER NAME' 'USER NAME' 'PASSWORD' 'DRIVER NAME' 'LISTEN ADDRESS' 'LISTEN PORT' \
  'PANEL PASSWORD HASH' 'IDLE STATION MINUTES' 'SERVICE FAILURE MINUTES' 'REFRESH MS'; do
  grep -qE "^#?$chave=" "$painel_conf" || falha "sample panel settings do not show $chave"
done
grep -qE '^#LISTEN ADDRESS=127\.0\.0\.1$' "$painel_conf" || falha "sample panel settings do not listen on loopback"

# The panel's unit: as the service's own user, with the settings the package ships, hardened, and
# clean for systemd (verified with its ExecStart pointed at the unpacked program).
unidade=$raiz/lib/systemd/system/korim-painel.service
grep -qE '^-rw-r--r-- root/root .* \./lib/systemd/system/korim-painel\.service$' <<<"$listagem" \
  || falha "the unit is not 0644 root: $(grep korim-painel.service <<<"$listagem")"
for linha in 'ExecStart=/usr/bin/korim-painel --settings /etc/korim/painel.conf' 'User=korim-painel' \
  'Group=korim-painel' 'Restart=on-failure' 'NoNewPrivileges=yes' 'ProtectSystem=strict' 'ProtectHome=yes' \
  'PrivateTmp=yes' 'PrivateDevices=yes' 'CapabilityBoundingSet=' 'RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX' \
  'WantedBy=multi-user.target'; do
  grep -qxF -- "$linha" "$unidade" || falha "the unit lacks '$linha'"
done
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$rascunho/unidade"
  sed "s|^ExecStart=/usr/bin/korim-painel |ExecStart=$raiz/usr/bin/korim-painel |" "$unidade" \
    >"$rascunho/unidade/korim-painel.service"
  # verify exits 0 on unknown keys and bad values too: anything it says is a fault.
  if ! aviso=$(systemd-analyze verify --man=no "$rascunho/unidade/korim-painel.service" 2>&1) || [ -n "$aviso" ]; then
    falha "systemd-analyze verify: $aviso"
  fi
  exposicao=$(systemd-analyze security --offline=yes "$rascunho/unidade/korim-painel.service" 2>&1 \
    | sed -n 's/.*Overall exposure level for korim-painel.service: \([0-9.]*\).*/\1/p')
  awk -v e="${exposicao:-99}" 'BEGIN { exit !(e <= 2.5) }' \
    || falha "the unit's exposure level is ${exposicao:-unknown} (at most 2.5 expected)"
else
  echo "systemd-analyze not found: the unit is not verified" >&2
fi

# Stripped, and nothing points back at the build folder.
for bin in usr/bin/korim-host usr/bin/korim-simulador usr/bin/korim-painel usr/lib/korim/libpontocontrole1.so; do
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
zcat "$raiz/usr/share/man/man8/korim-painel.8.gz" 2>/dev/null | grep -q "^\.TH KORIM-PAINEL 8 .*$versao" \
  || falha "panel man page without its header and version"
for opcao in settings hash-password help version; do
  zcat "$raiz/usr/share/man/man8/korim-painel.8.gz" 2>/dev/null | grep -qF -- "\\-\\-${opcao//-/\\-}" \
    || falha "panel man page does not describe --$opcao"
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
grep -qx '/etc/korim/painel.conf' "$controle/conffiles" 2>/dev/null || falha "painel.conf is not a conffile"
[ -x "$controle/postinst" ] && grep -q 'groupadd --system korim' "$controle/postinst" \
  || falha "postinst missing, not executable or not making the group korim"
for script in prerm postrm; do
  [ -x "$controle/$script" ] || falha "$script missing or not executable"
done

# The maintainer scripts on the unpacked tree: Debian's systemd helper works on it through
# DPKG_ROOT; what would change this machine's users and files is only recorded.
if [ -x /usr/bin/deb-systemd-helper ] && command -v systemctl >/dev/null; then
  falsos=$rascunho/falsos
  mkdir -p "$falsos"
  # command:exit status (no such user or group yet, no administrator's override)
  for falso in getent:2 dpkg-statoverride:1 groupadd:0 useradd:0 chown:0 chmod:0 systemctl:0 deb-systemd-invoke:0; do
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit %s\n' "${falso%:*}" "$rascunho/chamadas" "${falso#*:}" \
      >"$falsos/${falso%:*}"
    chmod +x "$falsos/${falso%:*}"
  done
  # As dpkg runs them: the helper refuses to run otherwise.
  manutencao() {
    DPKG_ROOT=$raiz DPKG_MAINTSCRIPT_PACKAGE=korim DPKG_MAINTSCRIPT_NAME=$1 PATH=$falsos:$PATH \
      sh -e "$controle/$1" "${@:2}" >>"$rascunho/manutencao.log" 2>&1
  }
  ligacao=$raiz/etc/systemd/system/multi-user.target.wants/korim-painel.service
  : >"$rascunho/chamadas"
  manutencao postinst configure || falha "postinst configure failed: $(cat "$rascunho/manutencao.log")"
  # The helper did run: it keeps the unit's state for a later purge.
  [ -f "$raiz/var/lib/systemd/deb-systemd-helper-enabled/korim-painel.service.dsh-also" ] \
    || falha "postinst left no state of Debian's systemd helper: $(cat "$rascunho/manutencao.log")"
  [ -e "$ligacao" ] || [ -L "$ligacao" ] && falha "a fresh install enables the panel before its password hash is set"
  grep -q 'deb-systemd-invoke' "$rascunho/chamadas" && falha "a fresh install starts the panel"
  grep -qE '^useradd .*--system.* korim-painel$' "$rascunho/chamadas" || falha "postinst does not make the system user korim-painel"
  grep -qx 'chown root:korim-painel /etc/korim/painel.conf' "$rascunho/chamadas" \
    || falha "postinst does not give painel.conf to the group korim-painel"
  grep -qx 'chmod 0640 /etc/korim/painel.conf' "$rascunho/chamadas" || falha "postinst does not make painel.conf 0640"
  # Enabled by the administrator: an upgrade keeps it so; a removal leaves it masked; a purge
  # forgets it.
  systemctl --root="$raiz" enable korim-painel.service >>"$rascunho/manutencao.log" 2>&1
  [ -L "$ligacao" ] || falha "systemctl --root did not enable the unit in the unpacked tree"
  manutencao postinst configure "$versao" || falha "postinst upgrade failed: $(cat "$rascunho/manutencao.log")"
  [ -L "$ligacao" ] || falha "an upgrade disables the panel the administrator enabled"
  manutencao prerm remove && manutencao postrm remove || falha "prerm/postrm remove failed"
  [ "$(readlink "$raiz/etc/systemd/system/korim-painel.service")" = /dev/null ] \
    || falha "a removed package leaves the unit unmasked"
  manutencao postrm purge || falha "postrm purge failed"
  [ -e "$raiz/etc/systemd/system/korim-painel.service" ] || [ -L "$ligacao" ] \
    && falha "a purge leaves the unit's links behind"
else
  echo "deb-systemd-helper or systemctl not found: the maintainer scripts are not run" >&2
fi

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

# The unpacked panel: its version, a hash line from --hash-password, and the sample settings as
# shipped (no hash: refused) and with that hash, pointed at a server that is not there (they parse:
# it gets as far as the database).
painel=$raiz/usr/bin/korim-painel
saida=$(timeout 30 "$painel" --version 2>"$rascunho/painel-versao.err") && [ "$saida" = "korim-painel $versao" ] \
  || falha "korim-painel --version: '$saida' $(cat "$rascunho/painel-versao.err")"
sed "s|^SERVER NAME=.*|SERVER NAME=$rascunho/sem-servidor:5432/korim|" "$painel_conf" >"$rascunho/painel.conf"
timeout 30 "$painel" --settings "$rascunho/painel.conf" >"$rascunho/painel.out" 2>&1 </dev/null
codigo=$?
{ [ "$codigo" -eq 1 ] && grep -q 'PANEL PASSWORD HASH' "$rascunho/painel.out"; } \
  || falha "the sample panel settings without a hash were not refused for it (exit $codigo): $(cat "$rascunho/painel.out")"
hash=$(echo 'senha do teste' | timeout 30 "$painel" --hash-password 2>"$rascunho/hash.err")
grep -qE '^pbkdf2-sha256\$[0-9]+\$[^$]+\$[^$]+$' <<<"$hash" \
  || falha "korim-painel --hash-password: '$hash' $(cat "$rascunho/hash.err")"
echo "PANEL PASSWORD HASH=$hash" >>"$rascunho/painel.conf"
timeout 30 "$painel" --settings "$rascunho/painel.conf" >"$rascunho/painel.out" 2>&1 </dev/null
codigo=$?
{ [ "$codigo" -eq 1 ] && grep -q 'banco de dados' "$rascunho/painel.out"; } \
  || falha "the sample panel settings with a hash did not reach the database step (exit $codigo): $(cat "$rascunho/painel.out")"

if [ "$falhas" -gt 0 ]; then
  echo "$falhas check(s) failed; package: $deb" >&2
  exit 1
fi
echo "package ok: $deb"
