#!/usr/bin/env bash
# make bench: builds the trees and runs every bench_* program of the 64-bit tree (and of the
# 32-bit tree where this machine runs 32-bit programs) under Wine.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" && "$here/scripts/deps.sh" "$here/build/deps" && "$here/scripts/build.sh" 64 32 || exit 1
source "$here/scripts/wine-env.sh"
cadrelle_pin_locale
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
prefixes=()
trap 'for p in "${prefixes[@]}"; do cadrelle_stop_wineserver "$p"; done; cadrelle_stop_xvfb' EXIT
rc=0
cadrelle_take_bitness_switch
for bits in 64 32; do cadrelle_decide_bitness "$bits" "$here/build/win64/wineprefix"; done
# The 32-bit tree's benchmarks are built only where they run.
if [ "$CADRELLE_RUNS_32" = 1 ]; then
  CADRELLE_BUILD_32_TESTS=1 "$here/scripts/build.sh" 32 || exit 1
fi
for bits in 64 32; do
  prefix=$here/build/win$bits/wineprefix
  runs=CADRELLE_RUNS_$bits
  why=CADRELLE_RUNS_${bits}_WHY
  if [ "${!runs}" != 1 ]; then
    [ "$bits" = 32 ] || { echo "error: the 64-bit benchmarks cannot run: ${!why}"; rc=1; continue; }
    echo "note: 32-bit benchmarks skipped (${!why})"
    continue
  fi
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
