# Shell functions shared by the test, run and bench scripts (sourced, not run).
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts in a fresh prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# Wine derives the ANSI code page from the Unix locale. Tests of ANSI text expect the Western
# code page whatever locale the caller uses, so the test and bench scripts pin it (C maps to
# English, code page 1252).
cadrelle_pin_locale() {
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  unset LANGUAGE
}

# Runs the calling script again, once, with the Unix address layout of every process it starts
# fixed: the personality ADDR_NO_RANDOMIZE of `setarch -R`, which every process inherits from the
# one that started it, Wine's own processes too. Debian's Wine 8 has no preloader: its loader is a
# program at the fixed address 0x7d000000, and the kernel starts its C heap at a random page of the
# gigabyte above it. Wine reserves 0x7ff00000-0x7fff0000 for the system's shared user data at
# 0x7ffe0000 only after that heap took its first pages; where they lie on that page, the process
# ends with exit code 1 before any code of its program ran ("failed to map the shared user data",
# an error that WINEDEBUG=-all hides): about one start in 5,000, of any program or helper of any
# test (docs/build.md). Unrandomized, the heap starts right behind the loader, 47 MB below.
# Where the system refuses the personality (a container's system-call filter), the script goes on
# as before, saying so once. Call it before the script changes directory:
#   cadrelle_fixed_layout "$@"
cadrelle_fixed_layout() {
  local flags arch
  flags=$(cat /proc/self/personality 2>/dev/null) || return 0
  (((16#$flags & 16#40000) != 0)) && return 0
  arch=$(uname -m)
  if ! setarch "$arch" -R true 2>/dev/null; then
    if [ -z "${CADRELLE_LAYOUT_NOTED:-}" ]; then
      echo "note: this system refuses a fixed address layout (setarch -R): a Wine program may fail to start now and then (docs/build.md)" >&2
      export CADRELLE_LAYOUT_NOTED=1
    fi
    return 0
  fi
  exec setarch "$arch" -R "$BASH" "$(realpath "$0")" "$@"
}

# The Wine loader for 32- or 64-bit programs (whether it runs here: cadrelle_wine_runs).
cadrelle_wine_loader() {
  if [ "$1" = 32 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# Prints the name of the enabled binfmt_misc entry that would hand the file to a user-mode
# emulator instead of the kernel running it; fails when there is none.
cadrelle_emulated() {
  local file=$1 dir=${CADRELLE_BINFMT_DIR:-/proc/sys/fs/binfmt_misc}
  local head entry offset magic mask i m k b matched
  [ -r "$dir/status" ] && grep -qx enabled "$dir/status" || return 1
  head=$(od -An -v -tx1 -N512 "$file" 2>/dev/null | tr -d ' \n')
  [ -n "$head" ] || return 1
  for entry in "$dir"/*; do
    case ${entry##*/} in register | status) continue ;; esac
    [ -r "$entry" ] && grep -qx enabled "$entry" || continue
    offset=$(sed -n 's/^offset //p' "$entry")
    magic=$(sed -n 's/^magic //p' "$entry")
    mask=$(sed -n 's/^mask //p' "$entry")
    [ -n "$magic" ] || continue  # an entry by file name extension
    matched=1
    for ((i = 0; i < ${#magic}; i += 2)); do
      m=$((16#${magic:i:2}))
      if [ -n "$mask" ]; then k=$((16#${mask:i:2})); else k=255; fi
      b=${head:$((${offset:-0} * 2 + i)):2}
      if [ -z "$b" ] || (((16#$b & k) != (m & k))); then
        matched=0
        break
      fi
    done
    if [ $matched = 1 ]; then
      echo "${entry##*/}"
      return 0
    fi
  done
  return 1
}

# Decides whether this machine runs <bits>-bit programs under Wine in the prefix: the kernel
# must start the loader itself (an emulator registered for its file format would run every
# test for hours), and a trivial program of that bitness must start and end within a short
# time. Creates the prefix when needed. Prints why not, and fails, when it cannot.
cadrelle_wine_runs() {
  local bits=$1 prefix=$2 loader handler out rc
  loader=$(cadrelle_wine_loader "$bits")
  if [ ! -x "$loader" ]; then
    echo "$loader is missing"
    return 1
  fi
  if handler=$(cadrelle_emulated "$loader"); then
    echo "$loader would run in a user-mode emulator (binfmt_misc entry $handler)"
    return 1
  fi
  if ! "$loader" --version >/dev/null 2>&1; then
    echo "the kernel cannot start $loader"
    return 1
  fi
  if ! cadrelle_wine_prefix "$prefix"; then
    echo "the Wine prefix $prefix could not be made"
    return 1
  fi
  # Output through a file: Wine's service processes inherit the standard handles.
  out=$(mktemp)
  (cd / && WINEPREFIX=$prefix timeout -k 5 "${CADRELLE_PROBE_SECONDS:-30}" \
    "$loader" cmd.exe /c echo cadrelle-probe </dev/null >"$out" 2>&1)
  rc=$?
  if [ $rc = 0 ] && grep -q cadrelle-probe "$out"; then
    rm -f "$out"
    return 0
  fi
  rm -f "$out"
  if [ $rc = 124 ] || [ $rc = 137 ]; then
    echo "a trivial ${bits}-bit program did not end within ${CADRELLE_PROBE_SECONDS:-30} s"
  else
    echo "a trivial ${bits}-bit program did not run (exit code $rc)"
  fi
  return 1
}

# The reason a run gives when the caller's CADRELLE_RUNS_32=0 decided for it.
CADRELLE_RUNS_32_SWITCH_WHY="CADRELLE_RUNS_32=0 was given: the run decides as a machine that cannot run 32-bit programs"

# The bitness switch of make test and make bench: CADRELLE_RUNS_32=0 from the caller makes the
# run decide everything as a machine that cannot run 32-bit programs does (the 32-bit tests not
# run, the 64-bit layouts), also where this one can; any other value is the run's to decide, so
# the variables are cleared.
cadrelle_take_bitness_switch() {
  local forced=${CADRELLE_RUNS_32:-}
  unset CADRELLE_RUNS_64 CADRELLE_RUNS_32 CADRELLE_RUNS_64_WHY CADRELLE_RUNS_32_WHY
  if [ "$forced" = 0 ]; then export CADRELLE_RUNS_32=0 CADRELLE_RUNS_32_WHY=$CADRELLE_RUNS_32_SWITCH_WHY; fi
}

# Sets CADRELLE_RUNS_<bits> to 1 or 0 (and CADRELLE_RUNS_<bits>_WHY) unless already set; make
# test decides once per run, a run by hand on each call (CADRELLE_RUNS_32=0 given by hand is
# the switch above).
cadrelle_decide_bitness() {
  local bits=$1 prefix=$2 var=CADRELLE_RUNS_$1 why
  if [ -n "${!var:-}" ]; then
    if [ "$bits" = 32 ] && [ "${!var}" = 0 ] && [ -z "${CADRELLE_RUNS_32_WHY:-}" ]; then
      export CADRELLE_RUNS_32_WHY=$CADRELLE_RUNS_32_SWITCH_WHY
    fi
    return 0
  fi
  if why=$(cadrelle_wine_runs "$bits" "$prefix"); then
    export "$var=1"
  else
    export "$var=0" "${var}_WHY=$why"
  fi
}

# Where new prefixes are copied from: one fresh prefix per checkout, never run in itself.
CADRELLE_PREFIX_TEMPLATE=${CADRELLE_PREFIX_TEMPLATE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/wineprefix-template}

# Makes a fresh prefix in place (wineboot -i), serialised between concurrent callers.
cadrelle_wineboot_prefix() {
  local prefix=$1
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine: creating prefix $prefix" >&2
      WINEPREFIX=$prefix /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
      cadrelle_quiet_crashes "$prefix"
      WINEPREFIX=$prefix wineserver -w
    fi
  ) 9>"$prefix.lock"
  [ -f "$prefix/system.reg" ]
}

# A program that crashes under Wine starts winedbg, which by default shows a crash dialog and
# waits for a click that never comes under Xvfb: the crashed program, and the test waiting for
# it, would hang until ctest's timeout with the output lost. Without the dialog winedbg prints
# the backtrace to the program's own output and lets it end. Set once per prefix (a copied
# prefix inherits it from its template).
cadrelle_quiet_crashes() {
  local prefix=$1
  grep -q '"ShowCrashDialog"=dword:00000000' "$prefix/user.reg" 2>/dev/null && return 0
  WINEPREFIX=$prefix /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f >/dev/null 2>&1
}

# Copies a prefix. The system's program files under drive_c/windows (1.2 GB of the 1.3 GB a
# prefix holds, and a checkout has about a dozen prefixes) are hard links to the template's:
# nothing writes them while Wine's version stays the same. Every other file (the registry, the
# users' folders, ...) is a copy of its own, so what a program writes stays in its prefix.
cadrelle_copy_prefix() {
  local from=$1 to=$2
  cp -a --link "$from" "$to" || return 1
  find "$to" -type f ! \( -path "$to/drive_c/windows/*" -a \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' \
    -o -iname '*.sys' -o -iname '*.ocx' -o -iname '*.acm' -o -iname '*.cpl' -o -iname '*.ax' -o -iname '*.tlb' \) \) \
    -exec sh -c 'for f; do cp -p "$f" "$f.own" && mv -f "$f.own" "$f" || exit 1; done' sh {} +
}

# Wine draws the glyphs of its caption buttons, scroll-bar arrows and menu check marks with the
# Marlett font. Debian ships it (fonts-wine) in Wine's data folder, which this Wine never
# searches, and wineboot puts no font into the prefix: without it every title bar shows the
# letters "0", "1" and "r". A prefix gets the font in its Fonts folder, as Windows has it there
# (a hard link where the file system allows). Done at every use, so prefixes made before the
# package was installed get it too.
cadrelle_prefix_fonts() {
  local prefix=$1 font=/usr/share/wine/fonts/marlett.ttf dir
  dir=$prefix/drive_c/windows/Fonts
  [ -e "$font" ] && [ -d "$dir" ] && [ ! -e "$dir/marlett.ttf" ] || return 0
  ln "$font" "$dir/marlett.ttf" 2>/dev/null ||
    { cp "$font" "$dir/marlett.ttf.$$" && mv -f "$dir/marlett.ttf.$$" "$dir/marlett.ttf"; } || true
}

# Creates the prefix once (with the fonts above), serialised between concurrent callers.
cadrelle_wine_prefix() {
  cadrelle_make_prefix "$1" && cadrelle_prefix_fonts "$1"
}

# Tree, test and run prefixes are copies of the template (a copy takes seconds, wineboot -i most
# of a minute, and a checkout has several prefixes); a folder that is there without a registry is
# finished in place.
cadrelle_make_prefix() {
  local prefix=$1 template=$CADRELLE_PREFIX_TEMPLATE
  if [ -f "$prefix/system.reg" ]; then cadrelle_quiet_crashes "$prefix"; return 0; fi
  if [ -e "$prefix" ] || [ "$prefix" = "$template" ] || ! cadrelle_wineboot_prefix "$template"; then
    cadrelle_wineboot_prefix "$prefix"
    return
  fi
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine: creating prefix $prefix (a copy of $template)" >&2
      rm -rf "$prefix.copy"
      # The file "wineserver" names the session's folder in /tmp: the copy gets its own.
      cadrelle_copy_prefix "$template" "$prefix.copy" && rm -f "$prefix.copy/wineserver" &&
        mv -T "$prefix.copy" "$prefix"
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
        # The display is ours only when our server holds its lock: another run that started a
        # server for the same number a moment earlier made the socket, and ours is ending.
        if [ -e "/tmp/.X11-unix/X$n" ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$CADRELLE_XVFB_PID" ]; then
          export DISPLAY=":$n"
          # Our server has no X resources, and a desktop session's has. Without any, Xlib keeps
          # no resource database and searches the resource files again at every look-up, which
          # Wine makes at every font selection of a DC (a missing file opened, the host's name
          # asked: 38 searches a repaint of the caption buttons). A resource file that exists,
          # empty, is read once.
          export XENVIRONMENT
          XENVIRONMENT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/test-display.Xresources"
          return 0
        fi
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
