#!/usr/bin/env bash
# make test: installs what is missing, builds both trees and runs every test program (and every
# benchmark in its quick mode) under Wine with Xvfb as display, one persistent wineserver per
# tree. The closing line counts test cases from the programs' own summaries, and every skipped
# or failed case is named above it. Exit code non-zero on any failure.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wine-env.sh"
# Every Wine process of the run starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
cd "$here"
"$here/scripts/setup.sh" || exit 1
"$here/scripts/deps.sh" "$here/build/deps" || exit 1
# The 32-bit tree's test programs are built also where 32-bit programs cannot run (and are not
# run there): a test that only the 32-bit tree compiles (its own #if branches) must not break
# unseen on such a machine.
CADRELLE_BUILD_32_TESTS=1 "$here/scripts/build.sh" 64 32 || exit 1

cadrelle_pin_locale
# A wineserver still running in one of the trees' prefixes (a test run by hand) keeps the X
# display it was started on, and the desktop processes it holds would serve this run's programs
# windows of that display (X errors such as BadWindow): every run starts its prefixes' sessions
# anew.
for p in "$here"/build/win32/*wineprefix "$here"/build/win64/*wineprefix; do
  [ -f "$p/system.reg" ] && cadrelle_stop_wineserver "$p"
done
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
prefixes=()
cleanup() {
  local p
  for p in "${prefixes[@]}"; do cadrelle_stop_wineserver "$p"; done
  cadrelle_stop_xvfb
}
trap cleanup EXIT

# Whether each bitness runs is decided once, in the 64-bit tree's prefix (the one every run
# has), and handed to every test through the environment. Only the 32-bit tree may be skipped;
# CADRELLE_RUNS_32=0 from the caller skips it as a machine that cannot run it would (docs/build.md).
prefix64=$here/build/win64/wineprefix
cadrelle_take_bitness_switch
if cadrelle_wine_prefix "$prefix64"; then
  prefixes+=("$prefix64")
  cadrelle_start_wineserver "$prefix64"
fi
cadrelle_decide_bitness 64 "$prefix64"
cadrelle_decide_bitness 32 "$prefix64"

rc=0
passed=0; failed=0; skipped=0
notes=()
declare -A whole  # programs skipped as a whole, by reason
for bits in 32 64; do
  dir=$here/build/win$bits
  prefix=$dir/wineprefix
  runs=CADRELLE_RUNS_$bits
  why=CADRELLE_RUNS_${bits}_WHY
  if [ "${!runs}" = 1 ]; then
    if [ "$prefix" != "$prefix64" ]; then
      cadrelle_wine_prefix "$prefix" || { echo "error: could not create $prefix"; rc=1; continue; }
      prefixes+=("$prefix")
      cadrelle_start_wineserver "$prefix"
    fi
  elif [ "$bits" = 32 ]; then
    echo "note: this machine cannot run 32-bit programs under Wine (${!why}); the 32-bit tests are built but not run"
  else
    echo "error: this machine cannot run 64-bit programs under Wine (${!why}); every 64-bit test fails"
    rc=1
  fi
  results=$dir/test-results
  rm -rf "$results"
  mkdir -p "$results"
  log=$dir/ctest.log
  (cd "$dir" && CADRELLE_RESULTS_DIR=$results ctest --output-on-failure --timeout 900) 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || rc=1

  # One line per ctest entry: "  3/12 Test  #3: name ......   Passed    1.23 sec" (or
  # "***Failed", "***Timeout", "***Exception: ...", "***Skipped", "Not Run").
  entries=0
  while read -r name status; do
    entries=$((entries + 1))
    result=$results/$name.result
    p=0; f=0; s=0
    if [ -f "$result" ]; then
      p=$(sed -n 's/^passed //p' "$result"); f=$(sed -n 's/^failed //p' "$result"); s=$(sed -n 's/^skipped //p' "$result")
      p=${p:-0}; f=${f:-0}; s=${s:-0}
      while IFS= read -r line; do notes+=("skipped: $name: ${line#skip }"); done < <(grep '^skip ' "$result")
      while IFS= read -r line; do notes+=("FAILED: $name: ${line#fail }"); done < <(grep '^fail ' "$result")
      if grep -q '^program-skipped ' "$result"; then
        s=1
        reason=$(sed -n 's/^program-skipped //p' "$result")
        whole[$reason]="${whole[$reason]:-}${whole[$reason]:+ }$name"
      fi
    elif [ "$status" = Passed ]; then
      p=1
    fi
    # Only the 32-bit tree may skip a whole program.
    [ "$bits" = 64 ] && [ "$status" = Skipped ] && status=Failed
    case $status in
      Passed) ;;
      Skipped)
        if [ "$s" = 0 ]; then s=1; notes+=("skipped: $name (whole program)"); fi ;;
      *)
        if [ "$f" = 0 ]; then f=1; notes+=("FAILED: $name: $status"); fi ;;
    esac
    passed=$((passed + p)); failed=$((failed + f)); skipped=$((skipped + s))
  done < <(sed -n 's/^ *[0-9]*\/[0-9]* *Test *#[0-9]*: \([^ ]*\) \.*[ *]*\([A-Za-z]*\).*/\1 \2/p' "$log")
  if [ $entries = 0 ]; then
    echo "error: ctest ran no test in $dir"
    rc=1
  fi
done
for reason in "${!whole[@]}"; do echo "skipped (whole programs; $reason): ${whole[$reason]}"; done
for note in "${notes[@]}"; do echo "$note"; done
[ $failed = 0 ] || rc=1
echo "tests: $passed passed, $failed failed, $skipped skipped"
exit $rc
