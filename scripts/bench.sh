#!/usr/bin/env bash
# make bench: builds the trees and runs every bench_* program of the 64-bit tree (and of the
# 32-bit tree where this machine runs 32-bit programs) under Wine.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" && "$here/scripts/deps.sh" "$here/build/deps" && "$here/scripts/build.sh" 64 32 || exit 1
source "$here/scripts/wine-env.sh"
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
prefixes=()
trap 'for p in "${prefixes[@]}"; do cadrelle_stop_wineserver "$p"; done; cadrelle_stop_xvfb' EXIT
rc=0
for bits in 64 32; do
  loader=$(cadrelle_wine_loader "$bits") || { echo "note: ${bits}-bit benchmarks skipped (this machine cannot run them)"; continue; }
  prefix=$here/build/win$bits/wineprefix
  cadrelle_wine_prefix "$prefix" || exit 1
  prefixes+=("$prefix")
  cadrelle_start_wineserver "$prefix"
  for exe in "$here"/build/win$bits/bin/bench_*.exe; do
    [ -e "$exe" ] || continue
    echo "== $(basename "$exe" .exe) ($bits-bit)"
    (cd "$(dirname "$exe")" && WINEPREFIX=$prefix CADRELLE_BITS=$bits "$here/scripts/wine-run.sh" "$exe") || rc=1
  done
done
exit $rc
