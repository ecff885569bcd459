#!/usr/bin/env bash
# Runs one test program, or one case of it, again and again, to tell a case that fails now and
# then from one that holds: repeat-test.sh NAME [COUNT] [FILTER [ARG...]]
#   NAME    a ctest entry of a built tree (center_tests64, demo_wine_programs_test32); the
#           suffix names the tree
#   COUNT   how many runs (default 10)
#   FILTER  a GoogleTest filter for the program, in place of the entry's own
#           (e.g. 'CenterProgram.UpdateChecks*'); '' keeps the entry's own
#   ARG     more GoogleTest arguments for every run (--gtest_shuffle: each run draws its own
#           order, whose seed its line names; --gtest_random_seed=N repeats one)
#   LOAD=N  N busy processes of its own beside the runs (a loaded CI machine), ended by their
#           process ids when the runs end
# Each run is what ctest runs for the entry (its prefix, its environment, scripts/wine-run.sh and
# so every check of a green run), on an X server of its own and, for an entry of the tree's
# prefix, that prefix's persistent wineserver, as make test has them. One line per run, then each failed run's evidence: the
# harness's verdict and the output of every failed case (or the end of the output when no case is
# to blame: a crash, a hang, a program that ended early). Every failed run's whole output stays
# in <tree>/repeat/<NAME>/. Exit code 0 when every run passed. It builds nothing: build the
# program first (cmake --build build/win64 --target <program>).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wine-env.sh"
# Every Wine process of the run starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
if [ $# -lt 1 ]; then
  sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
name=$1
count=${2:-10}
filter=${3:-}
shift $(($# < 3 ? $# : 3))
extra=("$@")
load=${LOAD:-0}
case $count in '' | *[!0-9]*) echo "repeat-test: COUNT must be a number, not \"$count\"" >&2; exit 2 ;; esac
case $load in '' | *[!0-9]*) echo "repeat-test: LOAD must be a number, not \"$load\"" >&2; exit 2 ;; esac
case $name in
  *32) bits=32 ;;
  *64 | *64_imports | kzremb64*) bits=64 ;;
  *) echo "repeat-test: \"$name\" names no tree (a ctest entry ends in 32 or 64)" >&2; exit 2 ;;
esac
dir=$here/build/win$bits
[ -f "$dir/CTestTestfile.cmake" ] || { echo "repeat-test: $dir is not configured (make build)" >&2; exit 2; }

# The entry as ctest would run it: its command line and its environment.
listing=$(cd "$dir" && ctest -N -V -R "^${name}\$" 2>/dev/null)
command_line=$(printf '%s\n' "$listing" | sed -n 's/^[0-9]*: Test command: //p' | head -n 1)
if [ -z "$command_line" ]; then
  echo "repeat-test: no ctest entry \"$name\" in $dir (ctest -N lists them)" >&2
  exit 2
fi
workdir=$(printf '%s\n' "$listing" | sed -n 's/^[0-9]*: Working Directory: //p' | head -n 1)
environment=()
while IFS= read -r line; do environment+=("$line"); done < <(printf '%s\n' "$listing" |
  sed -n '/^[0-9]*: Environment variables:/,/^ *Test *#/p' | sed -n 's/^[0-9]*:  \([A-Za-z_][A-Za-z0-9_]*=.*\)$/\1/p')
# ctest quotes each argument ("a" "b c"); the paths of a tree hold no quotes.
eval "command=($command_line)"
[ -n "$filter" ] && command+=("--gtest_filter=$filter")
command+=("${extra[@]}")

cadrelle_pin_locale
# The entry's prefix: the tree's, whose session the runs share as in make test, or one of the
# program's own, whose session wine-run.sh starts and ends with each run (and which so leaves
# the tree's session alone: such an entry can repeat beside another one of the tree).
prefix=$dir/wineprefix
own=0
for setting in "${environment[@]}"; do
  case $setting in
    WINEPREFIX=*) prefix=${setting#WINEPREFIX=} ;;
    CADRELLE_OWN_PREFIX=1) own=1 ;;
  esac
done
keep=$dir/repeat/$name
rm -rf "$keep"
mkdir -p "$keep"

busy=()
run=""
cleanup() {
  local pid
  # An interrupted run: its script ends here, and the Wine session below takes its programs.
  [ -n "$run" ] && kill "$run" 2>/dev/null
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null; done
  busy=()
  # An entry's own session is wine-run.sh's to end, unless a run was interrupted.
  [ $own = 1 ] && [ -z "$run" ] || cadrelle_stop_wineserver "$prefix"
  cadrelle_stop_xvfb
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# As make test: a session of the tree's prefix left from a run by hand keeps the display it was
# started on, so the runs start it anew on their own display.
[ $own = 1 ] || cadrelle_stop_wineserver "$prefix"
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
cadrelle_wine_prefix "$prefix" || { echo "repeat-test: could not create $prefix" >&2; exit 1; }
[ $own = 1 ] || cadrelle_start_wineserver "$prefix"
unset CADRELLE_RUNS_64 CADRELLE_RUNS_32 CADRELLE_RUNS_64_WHY CADRELLE_RUNS_32_WHY
cadrelle_decide_bitness 64 "$prefix"
cadrelle_decide_bitness 32 "$prefix"
[ $own = 1 ] && cadrelle_stop_wineserver "$prefix"

for ((i = 0; i < load; i++)); do
  bash -c 'while :; do :; done' &
  busy+=($!)
done

echo "repeat-test: $name, $count runs${filter:+, filter $filter}${extra[*]:+, arguments ${extra[*]}}, $load busy processes beside it, display $DISPLAY, load average $(cut -d' ' -f1-3 /proc/loadavg)"
failures=0
for ((k = 1; k <= count; k++)); do
  out=$keep/run-$k.out
  results=$keep/results-$k
  mkdir -p "$results"
  start=$(date +%s%N)
  # In the background and waited for, so that a signal to this script is handled at once.
  (cd "${workdir:-$dir}" && exec env "${environment[@]}" CADRELLE_RESULTS_DIR="$results" "${command[@]}") >"$out" 2>&1 &
  run=$!
  wait "$run"
  rc=$?
  run=""
  seconds=$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')
  # A shuffled run's order, to run it again with --gtest_random_seed.
  seed=$(tr -d '\r' <"$out" | sed -n "s/^Note: Randomizing tests' orders with a seed of \([0-9]*\).*/\1/p" | head -n 1)
  seconds="$seconds s${seed:+, seed $seed}"
  result=$results/$name.result
  if [ "$rc" = 0 ]; then
    printf 'run %d/%d: passed (%s)\n' "$k" "$count" "$seconds"
    rm -rf "$out" "$results"
    continue
  fi
  failures=$((failures + 1))
  printf 'run %d/%d: FAILED, exit code %d (%s): %s\n' "$k" "$count" "$rc" "$seconds" \
    "$(sed -n 's/^fail //p' "$result" 2>/dev/null | paste -sd ';' -)"
done

echo "repeat-test: $name: $failures of $count runs failed; load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
for ((k = 1; k <= count; k++)); do
  out=$keep/run-$k.out
  [ -f "$out" ] || continue
  echo
  echo "===== run $k ($out)"
  result=$keep/results-$k/$name.result
  sed -n 's/^fail /harness: /p' "$result" 2>/dev/null
  shown=0
  # Each failed case's own output, from its start to its verdict.
  while IFS= read -r case_name; do
    [ -n "$case_name" ] || continue
    block=$(tr -d '\r' <"$out" | awk -v c="$case_name" '
      $0 == "[ RUN      ] " c { on = 1 }
      on { print }
      on && $0 ~ /^\[ *(FAILED|SKIPPED|OK) *\] / && index($0, "] " c " (") { exit }
      on && index($0, "[  HUNG    ] " c) == 1 { exit }')
    if [ -n "$block" ]; then
      printf '%s\n' "$block"
      shown=1
    fi
  done < <(sed -n 's/^fail \([^ ]*\).*/\1/p' "$result" 2>/dev/null)
  # No case to show (a crash, a hang, a program that ended early, no summary): the output's end.
  if [ $shown = 0 ]; then
    echo "(the last 60 lines of the output)"
    tr -d '\r' <"$out" | tail -n 60
  fi
done
[ $failures = 0 ]
