#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest: wine-run.sh <program.exe> [args...]
# The prefix comes from WINEPREFIX (set per build tree); it is created on first use.
# Exit code 77 (ctest: skipped) when this machine cannot run programs of that bitness.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
exe=$1; shift
bits=${CADRELLE_BITS:-64}
loader=$(cadrelle_wine_loader "$bits") || {
  echo "skipped: this machine cannot run ${bits}-bit programs under Wine"
  exit 77
}
cadrelle_wine_prefix "$WINEPREFIX" || exit 1
cd "$(dirname "$exe")"
# Wine's service processes outlive the program and inherit its standard handles; ctest would
# wait for them to close a pipe. Collect the output in a file instead.
out=$(mktemp)
"$loader" "$exe" "$@" </dev/null >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
