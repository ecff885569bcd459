#!/usr/bin/env bash
# The harness's own test: scripts/wine-run.sh runs tools/harness/harness_probe.cpp in each way
# a program could make a run look green, and must fail every one of them (and pass the honest
# ones). harness_test.sh <wine-run.sh> <harness_probe.exe>; WINEPREFIX and CADRELLE_BITS come
# from ctest.
set -u
run=$1
probe=$2
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
status=0

# check <case> <expected rc: 0, 77 (skipped) or fail> <text the result file must hold> [args...]
# (started through the command in launcher, when one is set)
launcher=()
check() {
  local name=$1 want=$2 text=$3 rc
  shift 3
  CADRELLE_RESULTS_DIR=$results CADRELLE_TEST_NAME=$name "${launcher[@]}" "$run" "$probe" "$@" >"$results/$name.out" 2>&1
  rc=$?
  if { [ "$want" = 0 ] && [ "$rc" != 0 ]; } || { [ "$want" = 77 ] && [ "$rc" != 77 ]; } ||
    { [ "$want" = fail ] && [ "$rc" = 0 ]; }; then
    echo "FAILED $name: exit code $rc, expected $want"
    status=1
  elif ! grep -qF -- "$text" "$results/$name.result" 2>/dev/null; then
    echo "FAILED $name: the summary lacks \"$text\""
    status=1
  else
    echo "ok $name"
    return
  fi
  sed 's/^/    /' "$results/$name.out" "$results/$name.result" 2>/dev/null
}

filter=--gtest_filter=HarnessProbe
check passes 0 "passed 1" $filter.Passes
check expected-skip 0 "skip HarnessProbe.SkipsForAnExpectedPlatformReason: this machine cannot run 32-bit programs" \
  $filter.SkipsForAnExpectedPlatformReason
check other-skip fail "fail HarnessProbe.SkipsForAnotherReason skipped for a reason that is not an expected" \
  $filter.SkipsForAnotherReason
check skip-without-reason fail "fail HarnessProbe.SkipsWithoutAReason skipped for a reason that is not an expected platform reason (scripts/expected-skips): (none given)" \
  $filter.SkipsWithoutAReason
check ends-early fail "fail ends-early ended with exit code 0 before its summary (last case started: HarnessProbe.EndsTheProgram)" \
  $filter.EndsTheProgram
check no-test fail "fail no-test ran no test" $filter.NoSuchCase
check returns-77 fail "fail exit code 77 after its summary" $filter.Passes --return-77
check dies-at-exit fail "fail exit code 139 (its Wine process died of SIGSEGV: no Windows exception, no backtrace) after its summary: every case passed" \
  $filter.Passes --return-139
GTEST_FILTER=HarnessProbe.SkipsForAnotherReason GTEST_ALSO_RUN_DISABLED_TESTS=1 \
  check gtest-variables 0 "passed 1" $filter.SeesNoGoogleTestVariables
# The bitness switch by hand: CADRELLE_RUNS_32=0 skips a 32-bit program as a machine that cannot
# run one would, naming the switch, also where this one can.
CADRELLE_BITS=32 CADRELLE_RUNS_32=0 CADRELLE_RUNS_32_WHY= \
  check switch-32 77 "program-skipped this machine cannot run 32-bit programs under Wine: CADRELLE_RUNS_32=0 was given" $filter.Passes

# Every Wine process of a run starts with a fixed address layout (scripts/wine-env.sh), the
# probe and what it starts, where the system allows one: under make test from the run's own, and
# from a shell whose layout is random (ctest run by hand) from wine-run.sh.
if setarch "$(uname -m)" -R true 2>/dev/null; then
  check fixed-layout 0 "passed 1" $filter.StartsWithAFixedAddressLayout
  launcher=(setarch "$(uname -m)")
  check fixed-layout-by-hand 0 "passed 1" $filter.StartsWithAFixedAddressLayout
  launcher=()
else
  echo "skip fixed-layout: this system refuses a fixed address layout (setarch -R)"
fi

# Every test program puts the mouse pointer back where it found it
# (support/tests/helpers/pointer_keeper.cpp): on a virtual desktop Wine cannot move a pointer that
# a program before left outside the desktop. The three probes run while another program holds the
# X display, as the desktops' processes do in a full run: a display without clients resets and
# puts the pointer back in the middle itself, and the check would pass without the keeper.
here=$(cd "$(dirname "$0")/../../scripts" && pwd)
source "$here/wine-env.sh"
coproc holder { exec "$(cadrelle_wine_loader "${CADRELLE_BITS:-64}")" "$probe" $filter.HoldsTheDisplay 2>&1; }
holder_in=${holder[1]}
held=""
while IFS= read -r -t 120 line <&"${holder[0]}"; do
  case $line in *"holding the display"*) held=1; break ;; esac
done
pointer() { grep -a -o 'pointer [0-9-]* [0-9-]*' "$results/$1.out" | tail -1; }
check pointer-before 0 "passed 1" $filter.TellsThePointer
check pointer-moved 0 "passed 1" $filter.MovesThePointer
check pointer-after 0 "passed 1" $filter.TellsThePointer
exec {holder_in}>&-
wait "$holder_PID"
if [ -z "$held" ]; then
  echo "FAILED pointer-holder: the program that holds the display did not say so"
  status=1
fi
before=$(pointer pointer-before) moved=$(pointer pointer-moved) after=$(pointer pointer-after)
if [ -n "$before" ] && [ -n "$moved" ] && [ "$moved" != "$before" ] && [ "$after" = "$before" ]; then
  echo "ok pointer-kept"
else
  echo "FAILED pointer-kept: found at \"$before\", moved to \"$moved\", after the program at \"$after\""
  status=1
fi

# Runs that start their X servers at the same moment (engineers' make test runs, a run by hand)
# each get a display of their own: two Wine sessions on one display break each other's windows
# and input. Each run keeps its server until all four have theirs (within 60 s), so a run that
# starts late on a loaded machine cannot take the display of one that already ended.
for k in 1 2 3 4; do
  bash -c 'source "$1/wine-env.sh"; CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb && echo "$DISPLAY" >"$2/xvfb$3.display"
    for i in $(seq 1 600); do [ "$(cat "$2"/xvfb*.display 2>/dev/null | wc -l)" -ge 4 ] && break; sleep 0.1; done
    cadrelle_stop_xvfb' _ "$here" "$results" "$k" >"$results/xvfb$k.out" 2>&1 &
done
wait
displays=$(cat "$results"/xvfb*.display 2>/dev/null | sort)
if [ "$(echo "$displays" | grep -c '^:')" = 4 ] && [ "$(echo "$displays" | uniq -d)" = "" ]; then
  echo "ok xvfb-at-once"
else
  echo "FAILED xvfb-at-once: four runs started at once got" $displays
  status=1
fi
exit $status
