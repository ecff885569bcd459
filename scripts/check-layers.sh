#!/usr/bin/env bash
# check-layers.sh <source root> [<link lines>]: fails when a source includes, or a library links,
# a folder that its own folder may not build on (docs/build.md, "Layers"), naming the file and
# the include (or the library and what it links).
#
# The floors, each with what it may use besides itself. tests/ folders, tools/ and bench/ sit
# outside: they may use anything, and nothing else may use them.
#
# <link lines>: one line per library and deliverable, "<target>|<linked names separated by
# spaces>", which the build writes (cmake/Layers.cmake); names that are not the project's
# libraries (system libraries, imported targets) are not checked.
set -euo pipefail

root=${1:?usage: check-layers.sh <source root> [<link lines>]}
links=${2:-}
cd "$root"

allowed='
support|
foundation|support
hookengine|foundation support
extension|hookengine foundation support
ui/core|foundation support
model|ui/core foundation support
ui/widgets|foundation support
ui/controls|ui/widgets ui/core foundation support
center|model hookengine ui/core foundation support
config|model ui/controls ui/widgets ui/core hookengine foundation support
deliverables|extension hookengine foundation support
'

# The floor of each library and deliverable of the build (the hook library under both names).
libraries='
support|support
foundation|foundation
hookengine|hookengine
extension|extension
ui|ui/core
ui_widgets|ui/widgets
ui_controls|ui/controls
model_common|model
model_center|model
model_config|model
center|center
config|config
kzremb|deliverables
kzremb64|deliverables
CadrelleCenter|center
CadrelleConfig|config
'

folders="support foundation hookengine extension model ui center config deliverables"
existing=()
for f in $folders; do [ -d "$f" ] && existing+=("$f"); done

status=0
includes=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
             "${existing[@]}" || true)
awk -v allowed="$allowed" -v repo="$(ls -d */ | tr -d / | tr '\n' ' ')" '
function floor(path,   parts, n) {
  n = split(path, parts, "/")
  if (path ~ /(^|\/)tests\//) return "outside"
  if (parts[1] == "tools" || parts[1] == "bench") return "outside"
  if (parts[1] == "ui") {
    if (parts[2] == "core" || parts[2] == "widgets" || parts[2] == "controls") return "ui/" parts[2]
    return "ui"
  }
  return parts[1]
}
BEGIN {
  n = split(allowed, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (lines[i] == "") continue
    split(lines[i], kv, "|")
    known[kv[1]] = 1
    may[kv[1]] = kv[2]
    m = split(kv[2], below, " ")
    for (j = 1; j <= m; j++) ok[kv[1] SUBSEP below[j]] = 1
  }
  n = split(repo, tops, " ")
  for (i = 1; i <= n; i++) inRepo[tops[i]] = 1
  failed = 0
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  lineno = rest; sub(/:.*/, "", lineno)
  included = rest; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
  from = floor(file)
  if (from == "outside") next
  if (included !~ /\//) next
  to = floor(included)
  top = included; sub(/\/.*/, "", top)
  if (to == "outside") {
    printf "%s:%s: includes %s: tests, tools and bench sit outside the layers, and no layer uses them\n", file, lineno, included
    failed = 1; next
  }
  if (!(top in inRepo)) next  # a third-party header
  if (!(from in known) || !(to in known)) {
    what = (from in known) ? to : from
    printf "%s:%s: includes %s: the folder %s has no floor in scripts/check-layers.sh\n", file, lineno, included, what
    failed = 1; next
  }
  if (to != from && !((from, to) in ok)) {
    printf "%s:%s: includes %s: %s may use only %s\n", file, lineno, included, from, (may[from] == "" ? "itself" : may[from])
    failed = 1; next
  }
  # The controls base (the files right in ui/controls/: the control, its interfaces and
  # routines) sits below the kinds of control in its subfolders: it never includes them.
  if (from == "ui/controls" && file ~ /^ui\/controls\/[^\/]+$/ && included ~ /^ui\/controls\/[^\/]+\//) {
    printf "%s:%s: includes %s: the controls base (ui/controls/*) never includes its subfolders\n", file, lineno, included
    failed = 1
  }
}
END { exit failed }
' <<< "$includes" || status=1

if [ -n "$links" ]; then
  if [ ! -f "$links" ]; then
    echo "no link lines at $links (written when the build tree is configured)"
    exit 1
  fi
  awk -v allowed="$allowed" -v libraries="$libraries" '
  BEGIN {
    n = split(allowed, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] == "") continue
      split(lines[i], kv, "|")
      may[kv[1]] = kv[2]
      m = split(kv[2], below, " ")
      for (j = 1; j <= m; j++) ok[kv[1] SUBSEP below[j]] = 1
    }
    n = split(libraries, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] == "") continue
      split(lines[i], kv, "|")
      floorOf[kv[1]] = kv[2]
    }
    failed = 0
  }
  {
    split($0, kv, "|")
    target = kv[1]
    if (!(target in floorOf)) {
      printf "library %s has no floor in scripts/check-layers.sh\n", target
      failed = 1; next
    }
    from = floorOf[target]
    m = split(kv[2], linked, /[ ;]+/)
    for (j = 1; j <= m; j++) {
      lib = linked[j]
      # A name the build decides on ($<TARGET_NAME_IF_EXISTS:extension>) is checked as the name.
      if (lib ~ /^\$<[A-Z_]+:[^>]*>$/) { sub(/^\$<[A-Z_]+:/, "", lib); sub(/>$/, "", lib) }
      if (!(lib in floorOf)) continue
      to = floorOf[lib]
      if (to != from && !((from, to) in ok))
        printf "%s (%s) links %s (%s): %s may use only %s\n", target, from, lib, to, from, (may[from] == "" ? "itself" : may[from])
      if (to != from && !((from, to) in ok)) failed = 1
    }
  }
  END { exit failed }
  ' "$links" || status=1
fi

if [ "$status" -eq 0 ]; then
  echo "layers: every include and link goes down"
fi
exit "$status"
