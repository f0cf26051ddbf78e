#!/usr/bin/env bash
# Builds the Debian package from this build folder (cpack on the binaries already built, not a second
# Release build), unpacks it into a scratch folder and checks what a workstation would get.
# usage: pacote_test.sh BUILD_DIR SOURCE_DIR VERSION SCRATCH_DIR [CPACK [BUILD_TYPE]]
set -uo pipefail
build=$1 fonte=$2 versao=$3 rascunho=$4 cpack=${5:-cpack} tipo_build=${6:-}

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
usr/bin/korim-admin|executavel
usr/lib/korim/libpontocontrole1.so|elf
usr/share/man/man1/korim-host.1.gz|texto
usr/share/man/man8/korim-painel.8.gz|texto
usr/share/man/man8/korim-admin.8.gz|texto
usr/share/man/man1/korim-simulador.1.gz|texto
usr/share/doc/korim/copyright|texto
usr/share/doc/korim/changelog.gz|texto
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
  'PANEL PASSWORD HASH' 'IDLE STATION MINUTES' 'SERVICE FAILURE MINUTES' 'REFRESH MS' \
  'DATABASE TIMEOUT MS' 'TLS CERT' 'TLS KEY'; do
  grep -qE "^#?$chave=" "$painel_conf" || falha "sample panel settings do not show $chave"
done
grep -qE '^#LISTEN ADDRESS=127\.0\.0\.1$' "$painel_conf" || falha "sample panel settings do not listen on loopback"

# The panel's unit: as the service's own user, with the settings the package ships, hardened, and
# clean for systemd (verified with its ExecStart pointed at the unpacked program).
unidade=$raiz/lib/systemd/system/korim-painel.service
grep -qE '^-rw-r--r-- root/root .* \./lib/systemd/system/korim-painel\.service$' <<<"$listagem" \
  || falha "the unit is not 0644 root: $(grep korim-painel.service <<<"$listagem")"
for linha in 'ExecStart=/usr/bin/korim-painel --settings /etc/korim/painel.conf' 'User=korim-painel' \
  'Group=korim-painel' 'Restart=on-failure' 'RestartPreventExitStatus=2 3' 'LimitNOFILE=1024' 'NoNewPrivileges=yes' 'ProtectSystem=strict' 'ProtectHome=yes' \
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

# Stripped, nothing points back at the build folder, no test library; and, from a Release build (the
# package's, scripts/package), hardened: position independent, relocations read-only once bound at
# start, stack protector, and glibc's fortified calls where the compiler knows the sizes (a call it
# cannot check stays plain: not every binary has one, so the package as a whole must).
endurecido=0 fortificados=0
[ "$tipo_build" = Release ] && endurecido=1
binarios=(usr/bin/korim-host usr/bin/korim-simulador usr/bin/korim-painel usr/bin/korim-admin
  usr/lib/korim/libpontocontrole1.so)
for bin in "${binarios[@]}"; do
  [ -f "$raiz/$bin" ] || continue
  dinamica=$(readelf -dW "$raiz/$bin")
  simbolos=$(readelf --dyn-syms -W "$raiz/$bin")
  readelf -S "$raiz/$bin" | grep -q '\.debug_info' && falha "$bin keeps its debug symbols"
  grep -E 'RPATH|RUNPATH' <<<"$dinamica" | grep -qF "$build" && falha "$bin has a run path into $build"
  grep -qE 'NEEDED.*libQt6Test' <<<"$dinamica" && falha "$bin links Qt Test"
  [ "$endurecido" = 1 ] || continue
  case $bin in usr/bin/*) grep -qE 'FLAGS_1.*\bPIE\b' <<<"$dinamica" || falha "$bin is not a PIE" ;; esac
  readelf -lW "$raiz/$bin" | grep -q GNU_RELRO || falha "$bin has no RELRO segment"
  grep -qE 'FLAGS.*\b(BIND_NOW|NOW)\b' <<<"$dinamica" || falha "$bin is not bound at start (-z now)"
  grep -q '__stack_chk_fail' <<<"$simbolos" || falha "$bin has no stack protector"
  grep -qE ' __[a-z0-9_]+_chk(@|$)' <<<"$simbolos" && fortificados=$((fortificados + 1))
done
if [ "$endurecido" = 1 ]; then
  [ "$fortificados" -gt 0 ] || falha "no binary calls a fortified function (-D_FORTIFY_SOURCE)"
  # Debian's own check, where installed, says the same in its words; not its fortify finding, which
  # wants every binary fortified (see above), nor control-flow protection, which cannot show: Debian
  # 12's C start files do not carry its mark, so no program linked with them does.
  if command -v hardening-check >/dev/null; then
    for bin in "${binarios[@]}"; do
      [ -f "$raiz/$bin" ] || continue
      relatorio=$(hardening-check --nofortify --nocfprotection "$raiz/$bin" 2>&1) \
        || falha "hardening-check $bin: $relatorio"
    done
  fi
else
  echo "a ${tipo_build:-default} build: hardening is checked on a Release build (scripts/package)" >&2
fi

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
# Every exit status of the panel, each its own: the unit restarts on some of them only.
secao_saida=$(zcat "$raiz/usr/share/man/man8/korim-painel.8.gz" 2>/dev/null | sed -n '/^\.SH EXIT STATUS/,/^\.SH /p')
for codigo in 0 1 2 3; do
  grep -A1 -x '\.TP' <<<"$secao_saida" | grep -qx "\.B $codigo" || falha "panel man page does not list exit status $codigo"
done
zcat "$raiz/usr/share/man/man8/korim-admin.8.gz" 2>/dev/null | grep -q "^\.TH KORIM-ADMIN 8 .*$versao" \
  || falha "korim-admin man page without its header and version"

# The copyright file in Debian's machine-readable format; the changelog in Debian's format (native
# package: changelog.gz), its newest entry this version, compressed without a name or time.
copyright=$raiz/usr/share/doc/korim/copyright
head -1 "$copyright" 2>/dev/null | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || falha "copyright file not in the machine-readable format"
for campo in 'Files: \*' 'Copyright: .+' 'License: .+'; do
  grep -qE "^$campo\$" "$copyright" 2>/dev/null || falha "copyright file without '$campo'"
done
changelog=$raiz/usr/share/doc/korim/changelog.gz
if gzip -t "$changelog" 2>/dev/null; then
  zcat "$changelog" >"$rascunho/changelog"
  [ "$(dpkg-parsechangelog -l "$rascunho/changelog" -S Source 2>&1)" = korim ] \
    || falha "changelog: $(dpkg-parsechangelog -l "$rascunho/changelog" 2>&1 | head -3)"
  [ "$(dpkg-parsechangelog -l "$rascunho/changelog" -S Version 2>&1)" = "$versao" ] \
    || falha "the changelog's newest entry is not $versao"
  # gzip header: flags without a file name, modification time zero
  cabecalho=$(od -An -tu1 -N8 "$changelog" | tr -s ' ')
  [ "$cabecalho" = " 31 139 8 0 0 0 0 0" ] || falha "changelog.gz keeps a name or a time: $cabecalho"
else
  falha "changelog.gz missing or not gzip"
fi

grep -qx 'Exec=korim-host' "$raiz/usr/share/applications/korim-host.desktop" || falha "desktop file does not start korim-host"
grep -qx 'Type=Application' "$raiz/usr/share/applications/korim-host.desktop" || falha "desktop file is not an application"

# Control data: dependencies from what the binaries link and what Qt loads at run time (the
# PostgreSQL driver; the platform plugins come with libqt6gui6), nothing that only tests need.
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || falha "Depends is empty"
for pacote in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-psql libpq5; do
  grep -qE "(^|, )$pacote( |,|$)" <<<"$depends" || falha "Depends does not name $pacote: $depends"
done
grep -qiE 'libqt6test|qt6-qpa-plugins|(^|, )cups' <<<"$depends" \
  && falha "Depends names what the programs do not need to run: $depends"
# Printing goes through CUPS (lpadmin makes the label queues), but a station may print to files,
# devices or network printers alone.
recommends=$(dpkg-deb -f "$deb" Recommends)
for pacote in cups cups-client; do
  grep -qE "(^|, )$pacote( |,|$)" <<<"$recommends" || falha "Recommends does not name $pacote: $recommends"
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
  falso() {
    printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit %s\n' "$1" "$rascunho/chamadas" "$2" >"$falsos/$1"
    chmod +x "$falsos/$1"
  }
  for falso in getent:2 dpkg-statoverride:1 groupadd:0 useradd:0 userdel:0 groupdel:0 chown:0 chmod:0 \
    systemctl:0 deb-systemd-invoke:0; do
    falso "${falso%:*}" "${falso#*:}"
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
  : >"$rascunho/chamadas"
  manutencao postrm purge || falha "postrm purge failed"
  [ -e "$raiz/etc/systemd/system/korim-painel.service" ] || [ -L "$ligacao" ] \
    && falha "a purge leaves the unit's links behind"
  grep -qE '^(userdel|groupdel|deluser|delgroup) ' "$rascunho/chamadas" \
    && falha "a purge deletes a user or group that is not there: $(cat "$rascunho/chamadas")"
  # The panel's user and group go with a purge; the operators' group korim stays.
  falso getent 0
  : >"$rascunho/chamadas"
  manutencao postrm purge || falha "postrm purge (user and group there) failed: $(cat "$rascunho/manutencao.log")"
  grep -qE '^(userdel|deluser --system) korim-painel$' "$rascunho/chamadas" || falha "a purge leaves the user korim-painel"
  grep -qE '^(groupdel|delgroup --system) korim-painel$' "$rascunho/chamadas" || falha "a purge leaves the group korim-painel"
  grep -qE '^(userdel|groupdel|deluser|delgroup)( --system)? korim$' "$rascunho/chamadas" \
    && falha "a purge deletes the operators' group korim"
else
  echo "deb-systemd-helper or systemctl not found: the maintainer scripts are not run" >&2
fi

# Settings files written below are the owner's alone, as the programs want them.
umask 077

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
chmod 0600 "$rascunho/estacao.conf" # settings others may read are refused
timeout 30 "$host" --settings "$rascunho/estacao.conf" >"$rascunho/host.out" 2>&1 </dev/null
codigo=$?
[ "$codigo" -eq 4 ] || falha "unpacked korim-host did not reach the database step with its own library (exit $codigo): $(cat "$rascunho/host.out")"

# The unpacked panel: its version, a hash line from --hash-password, and its exit status: 3 for
# settings it cannot use (the sample as shipped has no hash; a file that is not there; a bad value),
# 2 for a wrong command line, 1 for a database that is not there (yet): the sample with that hash,
# pointed at a server that is not there, parses and gets as far as the database.
painel=$raiz/usr/bin/korim-painel
saida=$(timeout 30 "$painel" --version 2>"$rascunho/painel-versao.err") && [ "$saida" = "korim-painel $versao" ] \
  || falha "korim-painel --version: '$saida' $(cat "$rascunho/painel-versao.err")"
sed "s|^SERVER NAME=.*|SERVER NAME=$rascunho/sem-servidor:5432/korim|" "$painel_conf" >"$rascunho/painel.conf"
hash=$(echo 'senha do teste' | timeout 30 "$painel" --hash-password 2>"$rascunho/hash.err")
grep -qE '^pbkdf2-sha256\$[0-9]+\$[^$]+\$[^$]+$' <<<"$hash" \
  || falha "korim-painel --hash-password: '$hash' $(cat "$rascunho/hash.err")"
{ cat "$rascunho/painel.conf"; echo "PANEL PASSWORD HASH=$hash"; } >"$rascunho/painel-hash.conf"
{ cat "$rascunho/painel-hash.conf"; echo "LISTEN PORT=porta"; } >"$rascunho/painel-porta.conf"
chmod 0600 "$rascunho"/painel*.conf # settings others may read are refused
# settings | exit status | what standard error says
while IFS='|' read -r arquivo esperado texto; do
  [ -n "$arquivo" ] || continue
  timeout 30 "$painel" --settings "$rascunho/$arquivo" >"$rascunho/painel.out" 2>&1 </dev/null
  codigo=$?
  { [ "$codigo" -eq "$esperado" ] && grep -q "$texto" "$rascunho/painel.out"; } \
    || falha "korim-painel --settings $arquivo: exit $codigo, not $esperado with '$texto': $(cat "$rascunho/painel.out")"
done <<'CASOS'
painel.conf|3|PANEL PASSWORD HASH
nenhum.conf|3|não encontrado
painel-porta.conf|3|LISTEN PORT
painel-hash.conf|1|banco de dados
CASOS
timeout 30 "$painel" --porta >"$rascunho/painel.out" 2>&1 </dev/null
codigo=$?
[ "$codigo" -eq 2 ] || falha "korim-painel with an unknown option: exit $codigo, not 2"

# Debian's package checker, where installed: no errors.
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$rascunho/lintian.log" 2>&1; then
    falha "lintian: $(grep -E '^E: ' "$rascunho/lintian.log" || cat "$rascunho/lintian.log")"
  fi
  grep -E '^W: ' "$rascunho/lintian.log" >&2
else
  echo "lintian not found: the package is not checked by it" >&2
fi

if [ "$falhas" -gt 0 ]; then
  echo "$falhas check(s) failed; package: $deb" >&2
  exit 1
fi
echo "package ok: $deb"
