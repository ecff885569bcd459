#!/usr/bin/env bash
# make run: builds what is missing and runs the system under Wine in a virtual desktop (which
# gives a taskbar and a notification area). Uses $DISPLAY when it works, else starts Xvfb.
# CADRELLE_RUN_SECONDS=N stops everything after N seconds (for smoke runs).
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh" && "$here/scripts/deps.sh" "$here/build/deps" && "$here/scripts/build.sh" 64 32 || exit 1
source "$here/scripts/wine-env.sh"
cadrelle_start_xvfb || exit 1
bits=64
prefix=$here/build/win$bits/wineprefix
cadrelle_wine_prefix "$prefix" || exit 1
cadrelle_start_wineserver "$prefix"
trap 'cadrelle_stop_wineserver "$prefix"; cadrelle_stop_xvfb' EXIT
loader=$(cadrelle_wine_loader $bits)
bin=$here/build/win$bits/bin
echo "run: display $DISPLAY, Wine prefix $prefix"
echo "run: runhost installs the global hooks of kzremb64.dll and opens the Cadrelle test window;"
echo "run: every GUI program started in this desktop gets the hook library loaded. Close the test window to stop."
cd "$bin"
WINEPREFIX=$prefix "$loader" explorer "/desktop=Cadrelle,1280x800" runhost.exe &
pid=$!
if [ -n "${CADRELLE_RUN_SECONDS:-}" ]; then
  sleep "$CADRELLE_RUN_SECONDS"
  kill $pid 2>/dev/null
fi
wait $pid
