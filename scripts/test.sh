#!/usr/bin/env bash
# make test: installs what is missing, builds both trees and runs every test program under
# Wine with Xvfb as display, one persistent wineserver per tree. Exit code non-zero on failure.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" || exit 1
"$here/scripts/deps.sh" "$here/build/deps" || exit 1
"$here/scripts/build.sh" 64 32 || exit 1

source "$here/scripts/wine-env.sh"
CADRELLE_FORCE_XVFB=1 cadrelle_start_xvfb || exit 1
prefixes=()
cleanup() {
  local p
  for p in "${prefixes[@]}"; do cadrelle_stop_wineserver "$p"; done
  cadrelle_stop_xvfb
}
trap cleanup EXIT

rc=0
passed=0; failed=0; skipped=0
for bits in 32 64; do
  dir=$here/build/win$bits
  prefix=$dir/wineprefix
  if cadrelle_wine_loader "$bits" >/dev/null; then
    cadrelle_wine_prefix "$prefix" || { echo "could not create $prefix"; rc=1; continue; }
    prefixes+=("$prefix")
    cadrelle_start_wineserver "$prefix"
  else
    echo "note: this machine cannot run ${bits}-bit programs under Wine; the ${bits}-bit tests are built and skipped"
  fi
  log=$dir/ctest.log
  (cd "$dir" && ctest --output-on-failure --timeout 900) 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || rc=1
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2/p' "$log" | tail -n1)
  nfail=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
  nskip=$(grep -c '(Skipped)$' "$log" || true)
  total=${total:-0}; nfail=${nfail:-0}
  failed=$((failed + nfail)); skipped=$((skipped + nskip)); passed=$((passed + total - nfail - nskip))
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
exit $rc
