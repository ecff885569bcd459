#!/usr/bin/env bash
# make build-time: measures what a build of each tree costs (docs/build.md, "Build time").
#   build-time.sh [64|32]...        trees to measure (default: 64 32)
# Each tree is built in a scratch folder build/time-win<bits> (the normal trees stay as they
# are; the scratch folder sits at the same depth, so it shares their compiler-cache entries):
#   cold   from nothing without the compiler cache (CCACHE_DISABLE=1)
#   warm   from nothing again with the cache, after one build that fills it; with its hit rate
#   touch  one source file touched after the warm build, rebuilt without the cache
# and prints per step the wall time, the CPU time of all compiles and of all links, the load of
# the machine, and after the cold step the ten slowest translation units and how often the
# heaviest headers were parsed (from the compiler's dependency files). Each tree's report is
# also written to build/time-win<bits>.txt.
# Environment: JOBS (parallel jobs, default: the number of processors), BUILD_TIME_CPUS
# (a CPU list for taskset, e.g. 0,1), BUILD_TIME_STEPS (default "cold warm touch"),
# BUILD_TIME_TOUCH (the file of the touch step; it is linked into every program), CADRELLE_BUILD_32_TESTS (as for build.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-$(nproc)}
steps=${BUILD_TIME_STEPS:-cold warm touch}
touch_file=${BUILD_TIME_TOUCH:-support/text/packed_values.cpp}
[ -f "$touch_file" ] || { echo "error: no file $touch_file to touch"; exit 1; }
trees=("$@"); [ ${#trees[@]} -gt 0 ] || trees=(64 32)
pin=()
[ -n "${BUILD_TIME_CPUS:-}" ] && pin=(taskset -c "$BUILD_TIME_CPUS")
scripts/deps.sh build/deps >/dev/null

# Configures and builds the scratch tree; sets `wall` (seconds).
timed_build() {
  local bits=$1 dir=$2 t0 t1
  t0=$EPOCHREALTIME
  CADRELLE_TREE_DIR=$dir CADRELLE_CMAKE_ARGS=-DCADRELLE_UNIT_TIMES=ON JOBS=$jobs \
    "${pin[@]}" scripts/build.sh "$bits" >"$dir.log" 2>&1 || { echo "error: build failed, see $dir.log"; exit 1; }
  t1=$EPOCHREALTIME
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.0f", b - a }')
}

# CPU seconds of the compiles and links recorded by scripts/unit-time.sh since the marker file.
unit_times() {
  local dir=$1 marker=$2
  find "$dir" -name '*.time' -newer "$marker" -print0 | xargs -0r awk '
    function secs(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t); sub(/s$/, "", t); return m * 60 + t }
    FNR == 2 { cpu = secs($1) + secs($2) }
    FNR == 3 { wall = $2 - $1 }
    FNR == 4 { if ($0 == "link") { links += cpu; nl++ } else { compiles += cpu; nc++; print cpu, wall, $0 > "/dev/stderr" } }
    END { printf "%d compiles %.0f s CPU, %d links %.0f s CPU\n", nc, compiles, nl, links }' \
    2> >(sort -rn | head -10 | awk -v root="$here/" '{ sub(root, "", $3); printf "    %6.1f s CPU %6.1f s wall  %s\n", $1, $2, $3 }' >"$dir.slowest")
}

# How many units parse each header: the headers in their dependency files (a unit that uses a
# precompiled header lists those it names again, which the compiler then skips: they count as
# parsed once, by the precompiled header's own dependency file).
header_counts() {
  local dir=$1 pchmap
  pchmap=$(mktemp)
  # "# PCH options: <object>_OPTIONS = -Winvalid-pch;-include;<header>" in each target's flags.
  find "$dir" -name flags.make -path '*CMakeFiles*' -print0 | xargs -0r sed -n \
    's/^# PCH options: \(.*\)_OPTIONS = .*-include;\([^;]*\).*/\1 \2/p' >"$pchmap"
  find "$dir" -name '*.d' -path '*CMakeFiles*' >"$pchmap.units"
  # One awk over all units (the file list read in BEGIN, so no argument list splits the count).
  awk -v root="$here/" -v tree="$dir/" -v units="$pchmap.units" '
    BEGIN { while ((getline unit < units) > 0) ARGV[ARGC++] = unit }
    FILENAME == ARGV[1] { pch_of[$1] = $2; next }
    FNR == 1 {
      delete seen
      object = FILENAME; sub(/\.d$/, "", object)
      if (index(object, tree) == 1) object = substr(object, length(tree) + 1)
      pch = (object in pch_of) ? pch_of[object] : ""
      if (pch != "" && !(pch in loaded)) {
        loaded[pch] = 1
        while ((getline line < (pch ".gch.d")) > 0) {
          n = split(line, parts, " ")
          for (j = 1; j <= n; j++) in_pch[pch, parts[j]] = 1
        }
        close(pch ".gch.d")
      }
    }
    {
      for (i = 1; i <= NF; i++) {
        h = $i
        if (h ~ /:$/ || h == "\\") continue
        if (h in seen) continue
        seen[h] = 1
        if (pch != "" && ((pch, h) in in_pch)) continue
        if (h ~ /\/mingw-w64\/include\/(windows|commctrl|shlobj|ole2|objbase|gdiplus|winsock2|uxtheme|dwmapi|wincodec|oleacc|wbemidl)\.h$/ ||
            h ~ /\/(gtest\/gtest|gmock\/gmock)\.h$/ ||
            h ~ /\/c\+\+\/(string|vector|map|unordered_map|functional|memory|algorithm|regex|sstream|iostream|chrono|thread|mutex|format|variant|optional)$/) {
          sub(/.*\/include\//, "", h); system_count[h]++
        } else if (h ~ /\.h$/ && (index(h, root) == 1 || h !~ /^\//)) {
          # Absolute from the compiler, relative to the folder of the unit when the cache rewrote it.
          if (index(h, root) == 1) h = substr(h, length(root) + 1)
          sub(/^(\.\.\/)+/, "", h); own_count[h]++
        }
      }
    }
    END {
      for (h in system_count) printf "    %5d  %s\n", system_count[h], h | "sort -rn"
      close("sort -rn")
      print "  own headers parsed most often:"
      for (h in own_count) printf "    %5d  %s\n", own_count[h], h | "sort -rn | head -10"
    }' "$pchmap"
  rm -f "$pchmap" "$pchmap.units"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

for bits in "${trees[@]}"; do
  dir=build/time-win$bits
  report=$dir.txt
  {
    echo "tree win$bits: JOBS=$jobs${BUILD_TIME_CPUS:+ on CPUs $BUILD_TIME_CPUS}, $(nproc) processors, $(date -u '+%F %H:%M') UTC"
  } | tee "$report"
  for step in $steps; do
    marker=$(mktemp)
    case $step in
      cold)
        rm -rf "$dir"; mkdir -p "$dir"
        before=$(load)
        CCACHE_DISABLE=1 timed_build "$bits" "$dir"
        ;;
      warm)
        rm -rf "$dir"; mkdir -p "$dir"
        timed_build "$bits" "$dir"   # fills the cache with what it lacks
        rm -rf "$dir"; mkdir -p "$dir"
        touch "$marker"
        stats=$(mktemp)
        before=$(load)
        CCACHE_STATSLOG=$stats timed_build "$bits" "$dir"
        ;;
      touch)
        [ -f "$dir/CMakeCache.txt" ] || { echo "error: the touch step needs a built tree (run warm first)"; exit 1; }
        touch "$touch_file"
        before=$(load)
        CCACHE_DISABLE=1 timed_build "$bits" "$dir"
        ;;
      *) echo "error: unknown step $step"; exit 1 ;;
    esac
    {
      echo "  $step: ${wall} s wall; $(unit_times "$dir" "$marker"); load before $before, after $(load)"
      if [ "$step" = warm ]; then
        hits=$(grep -c -E '^(direct|preprocessed)_cache_hit' "$stats" || true)
        all=$(grep -c -E '^(direct_cache_hit|preprocessed_cache_hit|cache_miss)' "$stats" || true)
        echo "    compiler cache: $hits of $all compiles hit"
        rm -f "$stats"
      fi
      if [ "$step" = touch ]; then echo "    touched $touch_file"; fi
      if [ "$step" = cold ]; then
        echo "  ten slowest translation units:"
        cat "$dir.slowest"
        echo "  headers by the number of units that parse them:"
        header_counts "$dir"
      fi
    } | tee -a "$report"
    rm -f "$marker" "$dir.slowest"
  done
done
