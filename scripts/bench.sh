#!/usr/bin/env bash
# make bench: builds the trees and runs every bench_* program of the 64-bit tree (and of the
# 32-bit tree where this machine runs 32-bit programs) under Wine, then prints one table of
# every figure (benchmark, figure, ratio or bound, goal, verdict: bench/harness.h) and exits
# non-zero when a figure missed its goal or a program failed.
# CADRELLE_BENCH_ONLY="messenger rule_republish" runs only those programs (names without bench_).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wine-env.sh"
# Every Wine process of the run starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
cd "$here"
"$here/scripts/setup.sh" && "$here/scripts/deps.sh" "$here/build/deps" && "$here/scripts/build.sh" 64 32 || exit 1
cadrelle_pin_locale
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
prefixes=()
trap 'for p in "${prefixes[@]}"; do cadrelle_stop_wineserver "$p"; done; cadrelle_stop_xvfb' EXIT
rc=0
cadrelle_take_bitness_switch
table=$(mktemp)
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
    name=$(basename "$exe" .exe)
    if [ -n "${CADRELLE_BENCH_ONLY:-}" ] && ! [[ " $CADRELLE_BENCH_ONLY " == *" ${name#bench_} "* ]]; then continue; fi
    echo "== $name ($bits-bit)"
    out=$(mktemp)
    (cd "$(dirname "$exe")" && WINEPREFIX=$prefix CADRELLE_BITS=$bits "$here/scripts/wine-run.sh" "$exe") 2>&1 |
      tee "$out"
    status=${PIPESTATUS[0]}
    tr -d '\r' <"$out" | sed -n "s/^goal-row|/${name#bench_} ($bits)|/p" >>"$table"
    # A program that failed other than by its figures (3: one not measured, 4: one missed its
    # goal; else a set-up, a check of its own, a crash) is a row of its own.
    if [ "$status" != 0 ]; then
      rc=1
      if [ "$status" != 3 ] && [ "$status" != 4 ]; then
        echo "${name#bench_} ($bits)|the program|-|-|-|FAILED (exit code $status)" >>"$table"
      fi
    fi
    rm -f "$out"
  done
done
echo
echo "== every figure against its goal"
{
  echo "benchmark|figure|measured|ratio or bound|goal|verdict"
  cat "$table"
} | column -t -s '|' -o ' | '
missed=$(grep -Ec '\|(MISSED|FAILED)' "$table")
echo "$(wc -l <"$table") figures, $missed missed or failed"
[ "$missed" = 0 ] || rc=1
rm -f "$table"
exit $rc
