# Shell functions shared by the test, run and bench scripts (sourced, not run).
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# The Wine loader for 32- or 64-bit programs; fails when the kernel cannot run it
# (some kernels are built without 32-bit user space).
cadrelle_wine_loader() {
  local l
  if [ "$1" = 32 ]; then l=/usr/lib/wine/wine; else l=/usr/lib/wine/wine64; fi
  [ -x "$l" ] || return 1
  "$l" --version >/dev/null 2>&1 || return 1
  echo "$l"
}

# Creates the prefix once (wineboot -i), serialised between concurrent callers.
cadrelle_wine_prefix() {
  local prefix=$1
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine: creating prefix $prefix" >&2
      WINEPREFIX=$prefix /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
      WINEPREFIX=$prefix wineserver -w
    fi
  ) 9>"$prefix.lock"
  [ -f "$prefix/system.reg" ]
}

# Starts Xvfb on a free display unless DISPLAY already works; sets CADRELLE_XVFB_PID.
cadrelle_start_xvfb() {
  CADRELLE_XVFB_PID=""
  if [ -n "${DISPLAY:-}" ] && [ -z "${CADRELLE_FORCE_XVFB:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n=90 i
  while [ $n -lt 200 ]; do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      CADRELLE_XVFB_PID=$!
      for i in $(seq 1 100); do
        if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; return 0; fi
        kill -0 "$CADRELLE_XVFB_PID" 2>/dev/null || break   # lost a race for this display
        sleep 0.1
      done
      kill "$CADRELLE_XVFB_PID" 2>/dev/null
    fi
    n=$((n + 1))
  done
  echo "Xvfb did not start" >&2
  return 1
}

cadrelle_stop_xvfb() {
  if [ -n "${CADRELLE_XVFB_PID:-}" ]; then kill "$CADRELLE_XVFB_PID" 2>/dev/null; wait "$CADRELLE_XVFB_PID" 2>/dev/null; fi
  CADRELLE_XVFB_PID=""
}

# One persistent wineserver per prefix for a whole run, so each test does not pay its start.
cadrelle_start_wineserver() {
  WINEPREFIX=$1 wineserver -p
  # Start the prefix's services now, detached from the caller's output.
  WINEPREFIX=$1 /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
}

cadrelle_stop_wineserver() {
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  WINEPREFIX=$1 wineserver -w 2>/dev/null || true
}
