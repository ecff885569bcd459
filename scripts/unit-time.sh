#!/usr/bin/env bash
# The compiler and linker launcher of scripts/build-time.sh: runs one compile or link (the rest of
# the command line, ccache and all) and leaves its CPU and wall time beside its output, in
# <output>.time, for the report. One small file per unit: parallel jobs never share a file.
start=$EPOCHREALTIME
"$@"
rc=$?
end=$EPOCHREALTIME
out="" src=""
while [ $# -gt 0 ]; do
  case $1 in
    -o) out=$2; shift ;;
    -c) src=$2; shift ;;
  esac
  shift
done
# `times` prints the shell's own CPU time, then its children's (user, system): the unit's.
[ -n "$out" ] && { times; echo "$start $end"; echo "${src:-link}"; } >"$out.time"
exit $rc
