#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest: wine-run.sh <program.exe> [args...]
# The prefix comes from WINEPREFIX (set per build tree); it is created on first use.
#
# Whether each bitness runs here comes from CADRELLE_RUNS_32 / CADRELLE_RUNS_64 (1 or 0, set
# once by make test; decided here when unset) and reaches the program too, so a test that
# starts programs of the other bitness knows whether they must start. A 32-bit program that
# cannot run is skipped (exit code 77, ctest: skipped); a 64-bit one is a failure.
#
# With CADRELLE_RESULTS_DIR set, the program's own summary (GoogleTest: passed, failed and
# skipped cases by name) goes to <dir>/<CADRELLE_TEST_NAME>.result for the closing line of
# make test.
#
# A green run means working code: a GoogleTest program that ends before its summary, or whose
# run holds no test at all, fails; in the 64-bit tree (which must run everything) a skipped
# case fails unless its reason is one of the expected platform reasons of
# scripts/expected-skips (docs/build.md says why each is expected). GTEST_* variables of the
# caller (a filter, a repeat count, a shuffle) never reach the program: what ctest runs is the
# whole program.
set -u
for v in ${!GTEST_@}; do unset "$v"; done
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
# Also when ctest runs by hand: the program starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
cadrelle_pin_locale
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
# A ctest entry that runs part of a program names the part in CADRELLE_TEST_FILTER (its
# ENVIRONMENT), which becomes the program's filter argument: the caller's own GTEST_* are gone.
if [ -n "${CADRELLE_TEST_FILTER:-}" ]; then set -- "$@" "--gtest_filter=$CADRELLE_TEST_FILTER"; fi
bits=${CADRELLE_BITS:-64}
name=${CADRELLE_TEST_NAME:-$(basename "$exe" .exe)}
result=""
if [ -n "${CADRELLE_RESULTS_DIR:-}" ]; then
  mkdir -p "$CADRELLE_RESULTS_DIR"
  result=$CADRELLE_RESULTS_DIR/$name.result
  rm -f "$result"
fi

for b in 64 32; do cadrelle_decide_bitness "$b" "$WINEPREFIX"; done
runs=CADRELLE_RUNS_$bits
why=CADRELLE_RUNS_${bits}_WHY
if [ "${!runs}" != 1 ]; then
  reason="this machine cannot run ${bits}-bit programs under Wine: ${!why:-unknown reason}"
  if [ "$bits" = 32 ]; then
    echo "skipped: $reason"
    [ -n "$result" ] && echo "program-skipped $reason" >"$result"
    exit 77
  fi
  echo "error: $reason; the 64-bit tree must run"
  [ -n "$result" ] && printf 'failed 1\nfail %s\n' "$reason" >"$result"
  exit 1
fi

if [ ! -f "$exe" ]; then
  echo "error: $exe is not built (the 32-bit tree builds its tests with CADRELLE_BUILD_32_TESTS=1 scripts/build.sh 32)"
  [ -n "$result" ] && printf 'failed 1\nfail %s not built\n' "$(basename "$exe")" >"$result"
  exit 1
fi
loader=$(cadrelle_wine_loader "$bits")
cadrelle_wine_prefix "$WINEPREFIX" || exit 1
# A prefix of the program's own (CADRELLE_OWN_PREFIX=1, cadrelle_test PREFIX) holds one Wine
# session per run: whatever still runs in it is left from a run that was interrupted (the
# programs a killed test started) and is ended first, and nothing the program started outlives
# it.
own=${CADRELLE_OWN_PREFIX:-0}
[ "$own" = 1 ] && cadrelle_stop_wineserver "$WINEPREFIX"
cd "$(dirname "$exe")"
# Wine's service processes outlive the program and inherit its standard handles; ctest would
# wait for them to close a pipe. Collect the output in a file instead.
# The program ends itself before ctest's own timeout would kill this script with the output
# unprinted: a program still running after CADRELLE_PROGRAM_TIMEOUT seconds is ended and what it
# wrote is shown (each test program also ends a single hung case itself, naming it).
out=$(mktemp)
limit=${CADRELLE_PROGRAM_TIMEOUT:-840}
timeout -k 20 "$limit" "$loader" "$exe" "$@" </dev/null >"$out" 2>&1
rc=$?
if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
  printf '\n[ TIMEOUT  ] %s still ran after %s s and was ended\n' "$name" "$limit" >>"$out"
elif [ "$rc" -gt 128 ] && [ "$rc" -lt 160 ]; then
  # Exit code 128 + a signal's number: the program's Unix process died of that signal, a crash
  # that Wine did not turn into a Windows exception (no winedbg backtrace: only the code tells).
  # Wine 8's loader rarely dies so as a program ends, after its last case passed (docs/build.md).
  # Named here; the run still fails.
  printf '\n[ SIGNAL   ] %s\n' "$(kill -l $((rc - 128)) 2>/dev/null || echo $((rc - 128)))" >>"$out"
fi
cat "$out"
[ "$own" = 1 ] && cadrelle_stop_wineserver "$WINEPREFIX"

# The summary is read also without a results folder: a crash or a hang fails the run even where
# Wine ended the program with exit code 0.
summary=$(mktemp)
{
  # GoogleTest's closing summary: "[  PASSED  ] N tests.", "[  SKIPPED ] N tests, listed
  # below:", "[  FAILED  ] N tests, listed below:" and one line per case; the reason of a skip
  # is the line after "...: Skipped" in the case's own output.
  tr -d '\r' <"$out" | awk -v rc="$rc" -v name="$name" -v bits="$bits" -v expected="$here/expected-skips" '
    BEGIN {
      if (bits == 64) while ((getline line < expected) > 0) if (line != "" && line !~ /^#/) allowed[line] = 1
    }
    /^\[==========\] Running / { running = 1; next }
    /^\[ RUN      \] / { current = $4; reason = ""; next }
    /^\[       OK \] / { ok++; next }
    /^\[  HUNG    \] / { hung = $4; next }
    /^\[ TIMEOUT  \] / { timedout = 1; next }
    /^\[ SIGNAL   \] / { died = " (its Wine process died of SIG" $4 ": no Windows exception, no backtrace)"; next }
    /^Unhandled exception: / { if (!crashed) crashed = (current != "" ? current : "the program"); next }
    # The reason follows on the next line; a skip without one goes straight to its result.
    /: Skipped$/ {
      getline
      if ($0 !~ /^\[  SKIPPED \] /) { reason = $0; next }
      reason = ""
    }
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ { why[$4] = reason; next }
    /^\[  PASSED  \] [0-9]+ tests?\.$/ { passed = $4; summary = 1; next }
    /^\[  SKIPPED \] [0-9]+ tests?, listed below:$/ { skipped = $4; next }
    /^\[  FAILED  \] [0-9]+ tests?, listed below:$/ { failed = $4; next }
    /^\[  SKIPPED \] [^ ]+$/ { skips[++nskips] = $4; next }
    /^\[  FAILED  \] [^ ]+$/ { fails[++nfails] = $4; next }
    END {
      if (crashed) {  # winedbg printed a backtrace above: a process of this run crashed
        print "passed " ok + 0; print "failed 1"; print "fail " crashed " (crashed: see the backtrace in its output)"; exit
      }
      if (!summary) {  # not a GoogleTest program, or it ended before its summary
        if (hung != "") { print "passed " ok + 0; print "failed 1"; print "fail " hung " (hung: ended by the case watchdog)"; exit }
        if (timedout) {
          print "passed " ok + 0; print "failed 1"
          print "fail " (current != "" ? current " (running when the program timed out)" : "program timed out"); exit
        }
        if (running) {  # a GoogleTest program that ended (exit code 0 too) before its summary
          print "passed " ok + 0; print "failed 1"
          print "fail " name " ended with exit code " rc died " before its summary" (current != "" ? " (last case started: " current ")" : ""); exit
        }
        if (rc == 0) { print "passed 1" } else { print "failed 1"; print "fail exit code " rc died " without a summary" }
        exit
      }
      if (rc != 0 && failed + 0 == 0) {
        failed = 1
        fails[++nfails] = died != "" ? "exit code " rc died " after its summary: every case passed, the program died as it ended (docs/build.md: the Wine loader at exit)" : "exit code " rc " after its summary"
      }
      if (passed + failed + skipped == 0) { failed = 1; fails[++nfails] = name " ran no test (a filter that matches none?)" }
      if (bits == 64) {  # a skip the platform does not explain is a failure
        kept = 0
        for (i = 1; i <= nskips; i++) {
          if (why[skips[i]] in allowed) { skips[++kept] = skips[i]; continue }
          failed++; skipped--
          fails[++nfails] = skips[i] " skipped for a reason that is not an expected platform reason (scripts/expected-skips): " (why[skips[i]] != "" ? why[skips[i]] : "(none given)")
        }
        nskips = kept
      }
      print "passed " passed + 0
      print "failed " failed + 0
      print "skipped " skipped + 0
      for (i = 1; i <= nskips; i++) print "skip " skips[i] (why[skips[i]] != "" ? ": " why[skips[i]] : "")
      for (i = 1; i <= nfails; i++) print "fail " fails[i]
    }' >"$summary"
}
if [ "$rc" = 0 ] && ! grep -q '^failed 0$' "$summary" && grep -q '^failed ' "$summary"; then rc=1; fi
# Only the 32-bit tree may be skipped: a 64-bit program's 77 is a failure like any other code.
if [ "$bits" = 64 ] && [ "$rc" = 77 ]; then rc=1; fi
[ -n "$result" ] && cp "$summary" "$result"
rm -f "$out" "$summary"
exit $rc
