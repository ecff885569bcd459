#!/usr/bin/env bash
# Configures and builds both trees (or the one named): build.sh [32|64]...
# CADRELLE_TREE_DIR puts the tree elsewhere than build/win<bits> (build-time.sh's scratch trees),
# CADRELLE_CMAKE_ARGS adds configure arguments.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${JOBS:-$(nproc)}
trees=("$@"); [ ${#trees[@]} -gt 0 ] || trees=(64 32)
for bits in "${trees[@]}"; do
  if [ "$bits" = 32 ]; then tc=cmake/toolchain-i686.cmake; else tc=cmake/toolchain-x86_64.cmake; fi
  dir=${CADRELLE_TREE_DIR:-build/win$bits}
  # Configured every time: a subsystem folder that gained its CMakeLists.txt is picked up.
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$here/$tc" -DCMAKE_BUILD_TYPE=Release ${CADRELLE_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir" -j "$jobs" -- --no-print-directory
done
