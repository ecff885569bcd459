#!/usr/bin/env bash
# Configures and builds both trees (or the one named): build.sh [32|64]...
# The 32-bit tree builds its test programs, their helpers and the benchmarks only with
# CADRELLE_BUILD_32_TESTS=1 (this machine may not run them; docs/build.md). CADRELLE_TREE_DIR puts
# the tree elsewhere than build/win<bits> (build-time.sh's scratch trees), CADRELLE_CMAKE_ARGS
# adds configure arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-$(nproc)}
trees=("$@"); [ ${#trees[@]} -gt 0 ] || trees=(64 32)
for bits in "${trees[@]}"; do
  if [ "$bits" = 32 ]; then tc=cmake/toolchain-i686.cmake; else tc=cmake/toolchain-x86_64.cmake; fi
  dir=${CADRELLE_TREE_DIR:-build/win$bits}
  tests=ON
  [ "$bits" = 32 ] && [ "${CADRELLE_BUILD_32_TESTS:-0}" != 1 ] && tests=OFF
  # Configured every time: a subsystem folder that gained its CMakeLists.txt is picked up.
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$here/$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCADRELLE_BUILD_TESTS=$tests ${CADRELLE_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" -j "$jobs" -- --no-print-directory
done
