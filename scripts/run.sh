#!/usr/bin/env bash
# make run: builds what is missing and runs the demo under Wine: the center from a program folder
# laid out like an installation (build/run/program), with the demo rule document in its
# configuration folder (build/run/config), in the virtual desktop "Cadrelle" (1280x800, with
# Wine's taskbar and so a notification area), and the demo window the rule acts on.
# Uses $DISPLAY when it works, else starts Xvfb. The run has a Wine prefix of its own
# (build/run/wineprefix), so the registry values it writes touch no test.
# It ends when the center ends (its tray menu's Exit); Ctrl-C, or CADRELLE_RUN_SECONDS=N after N
# seconds, unloads the center. Everything it started is stopped at the end.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/wine-env.sh"
# Every Wine process of the run starts with a fixed address layout (wine-env.sh).
cadrelle_fixed_layout "$@"
cd "$here"
"$here/scripts/setup.sh" && "$here/scripts/deps.sh" "$here/build/deps" && "$here/scripts/build.sh" 64 32 || exit 1
cadrelle_start_xvfb || exit 1
root=$here/build/run
prefix=$root/wineprefix
mkdir -p "$root"
cadrelle_wine_prefix "$prefix" || { cadrelle_stop_xvfb; exit 1; }
cadrelle_start_wineserver "$prefix"
loader=$(cadrelle_wine_loader 64)
demorun=$here/build/win64/bin/demorun.exe
winroot="Z:${root//\//\\}"
document="Z:${here//\//\\}\\tools\\demo\\WindowRules.ini"

pid=""
stopped=0
stop_all() {
  [ $stopped = 1 ] && return
  stopped=1
  if [ -n "$pid" ]; then
    # The center's own way out (it removes its icon and its hooks); the wineserver's end
    # below takes whatever is left.
    echo "run: unloading the center"
    WINEPREFIX=$prefix timeout -k 5 40 "$loader" "$demorun" stop "$winroot" </dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null
  fi
  cadrelle_stop_wineserver "$prefix"
  cadrelle_stop_xvfb
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# The 32-bit layout where 32-bit programs run here, else the 64-bit one (also with the
# caller's CADRELLE_RUNS_32=0, the bitness switch of wine-env.sh).
bits=64
cadrelle_take_bitness_switch
if [ "${CADRELLE_RUNS_32:-}" = 0 ]; then
  echo "run: $CADRELLE_RUNS_32_WHY: the 64-bit center runs"
elif why=$(cadrelle_wine_runs 32 "$prefix"); then
  bits=32
  # The 32-bit demo window is one of the helper programs, which that tree builds on request.
  CADRELLE_BUILD_32_TESTS=1 "$here/scripts/build.sh" 32 || exit 1
else
  echo "run: 32-bit programs cannot run here ($why): the 64-bit center runs"
fi
echo "run: display $DISPLAY, Wine prefix $prefix"
WINEPREFIX=$prefix "$loader" "$demorun" start "$bits" "$winroot" "$document" </dev/null &
pid=$!
if [ -n "${CADRELLE_RUN_SECONDS:-}" ]; then
  for _ in $(seq 1 $((CADRELLE_RUN_SECONDS * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  stop_all
fi
wait "$pid" 2>/dev/null
