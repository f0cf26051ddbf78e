#!/bin/sh
# Installs the pinned grammar package into <pasta> (the build tree), once per lock file: with the
# packages already there it needs no network.
set -eu
fonte=$(cd "$(dirname "$0")" && pwd)
pasta=$1
marca="$pasta/node_modules/.korim-package-lock.json"
if cmp -s "$fonte/package-lock.json" "$marca"; then
    exit 0
fi
mkdir -p "$pasta"
cp "$fonte/package.json" "$fonte/package-lock.json" "$pasta/"
(cd "$pasta" && npm ci --no-audit --no-fund)
cp "$fonte/package-lock.json" "$marca"
