#!/usr/bin/env bash
# Wine's wordpad.exe and notepad.exe as a new user runs them: time to responsive (from the start
# to the first WM_NULL the main window answers within 30 ms once shown) without the system, under
# the real center as installed (its default rule), with nothing published for them (the default
# rule off) and with the user's rule document bench/new_user/WindowRules.ini (tray minimize and
# caption buttons for both), as bench_program_start --new-user measures them (bench/user_center.h).
#   bench/new_user.sh [--runs <n>] [--before <kzremb64.dll of another build>]
# Each run is one round of every condition in a Wine session of its own, in the prefix
# build/win64/new-user-wineprefix (the center refuses to start while a process of its session holds
# a hook library of its name from another folder, and the runs write the registry values of a
# quiet start). With --before the runs alternate between the other build's library ("before")
# and this tree's ("after"), both beside this tree's center. At the end: the medians of the runs
# for each program, condition and library, and the load before each run. Uses $DISPLAY when it
# works, else an Xvfb of its own. Build the 64-bit tree first (scripts/build.sh 64).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wine-env.sh"
# Every Wine process of the run starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
runs=5
before=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --before) before=$(realpath "$2") || exit 2; shift 2 ;;
    *) echo "usage: bench/new_user.sh [--runs <n>] [--before <kzremb64.dll>]" >&2; exit 2 ;;
  esac
done
bench=$here/build/win64/bin/bench_program_start.exe
[ -e "$bench" ] || { echo "new_user: $bench is missing (scripts/build.sh 64)" >&2; exit 1; }
cadrelle_pin_locale
windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

prefix=$here/build/win64/new-user-wineprefix
log=$(mktemp -d)
trap 'cadrelle_stop_wineserver "$prefix"; cadrelle_stop_xvfb; rm -rf "$log"' EXIT
cadrelle_start_xvfb || exit 1
cadrelle_wine_prefix "$prefix" || exit 1
libraries=(after)
[ -n "$before" ] && libraries=(before after)
rules=$(windows_path "$here/bench/new_user/WindowRules.ini")

rc=0
for run in $(seq 1 "$runs"); do
  for library in "${libraries[@]}"; do
    args=(--new-user "$rules" --rounds 1)
    [ "$library" = before ] && args+=(--library "$(windows_path "$before")")
    echo "== run $run, $library library; $(uptime | sed 's/.*load/load/')"
    cadrelle_start_wineserver "$prefix"
    (cd "$(dirname "$bench")" && WINEPREFIX=$prefix exec timeout -k 10 600 "$(cadrelle_wine_loader 64)" "$bench" \
      "${args[@]}") </dev/null 2>/dev/null | tr -d '\r' | tee "$log/$run-$library"
    [ "${PIPESTATUS[0]}" = 0 ] || rc=1
    grep '^start ' "$log/$run-$library" | sed "s/^start /$library /" >>"$log/starts"
    cadrelle_stop_wineserver "$prefix"
  done
done

# The median of each program's starts per condition and library (the upper middle of an even
# count, as the benchmark takes it).
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.0f", v[int(NR / 2) + 1]; else printf "-" }'; }
echo "== medians of $runs run(s), time to responsive in ms (ratio to no system of the same runs)"
printf '%-12s %-10s' program condition
for library in "${libraries[@]}"; do printf ' %18s' "$library"; done
echo
for program in wordpad.exe notepad.exe; do
  for condition in none installed no_rules rule; do
    printf '%-12s %-10s' "$program" "$condition"
    for library in "${libraries[@]}"; do
      ms=$(awk -v l="$library" -v p="$program" -v c="$condition" '$1 == l && $2 == p && $3 == c { print $4 }' \
        "$log/starts" 2>/dev/null | median)
      alone=$(awk -v l="$library" -v p="$program" '$1 == l && $2 == p && $3 == "none" { print $4 }' \
        "$log/starts" 2>/dev/null | median)
      ratio=$(awk -v a="$ms" -v b="$alone" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else printf "-" }')
      printf ' %11s (%4s)' "$ms" "$ratio"
    done
    echo
  done
done
exit $rc
