#!/usr/bin/env bash
# The layering check's own test: scripts/check-layers.sh over a small tree made here, once with
# every include and link going down (it passes) and once with one slip planted at a time (it
# fails, naming the file, the line and the include, or the library and what it links). A check
# that passes everything would keep main green while the layers rot.
# check_layers_test.sh <check-layers.sh>
set -u
check=$1
template=$(mktemp -d)
tree=$template.case
trap 'rm -rf "$template" "$tree"' EXIT
status=0

put() {  # put <file> <line>...: writes the file below the case's tree
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "${@:2}" >"$tree/$1"
}

# The clean tree (made once, copied for each case): each floor uses what it may, tests and
# tools use anything, third-party headers are nobody's floor.
make_template() {
  put support/text/a.h '#pragma once' '#include <windows.h>'
  put foundation/app/b.h '#include "support/text/a.h"'
  put hookengine/entry/c.cpp '#include "foundation/app/b.h"' '#include "support/text/a.h"'
  put hookengine/deliverable/dll_main.cpp '#include "hookengine/entry/c.h"'
  put extension/registration/d.cpp '#include "hookengine/entry/c.h"'
  put ui/core/element/e.h '#include "foundation/app/b.h"'
  put model/rules/f.cpp '#include "ui/core/element/e.h"'
  put ui/widgets/g.h '#include "foundation/app/b.h"'
  put ui/controls/ui_control.h '#include "ui/widgets/g.h"' '#include "ui/core/element/e.h"'
  put ui/controls/window/ui_window.h '#include "ui/controls/ui_control.h"'
  put center/core/h.cpp '#include "model/rules/f.h"' '#include "hookengine/entry/c.h"' '#include "ui/core/element/e.h"'
  put config/app/i.cpp '#include "ui/controls/window/ui_window.h"' '#include "model/rules/f.h"'
  put deliverables/hook_library/j.cpp '#include "extension/registration/d.h"' '#include "hookengine/entry/c.h"'
  put center/tests/k_test.cpp '#include "ui/controls/ui_control.h"' '#include "gtest/gtest.h"'
  put support/tests/helpers/l.h '#include "center/core/h.h"'
  put tools/demo/m.cpp '#include "config/app/i.h"'
  put bench/n.cpp '#include "extension/registration/d.h"'
  put model/rules/o.cpp '#include "pcre/pcre.h"' '#include "local.h"'
  put links.txt 'support|version ole32' 'model_config|model_common ui foundation support' \
    'ui_controls|ui ui_widgets ole32' 'center|model_center ui hookengine foundation support wbemuuid' \
    'config|model_config ui_controls ui_widgets ui hookengine foundation support' \
    'kzremb64|$<TARGET_NAME_IF_EXISTS:extension> hookengine foundation support -Wl,--whole-archive' \
    'CadrelleCenter|center'
}
tree=$template
make_template
tree=$template.case
clean_tree() {  # the case's tree made anew from the clean one
  rm -rf "${tree:?}"
  cp -r "$template" "$tree"
}

# expect <case> <pass|fail> <text the output must hold>
expect() {
  local name=$1 want=$2 text=$3 out rc
  out=$(bash "$check" "$tree" "$tree/links.txt" 2>&1)
  rc=$?
  if { [ "$want" = pass ] && [ "$rc" != 0 ]; } || { [ "$want" = fail ] && [ "$rc" = 0 ]; }; then
    echo "FAILED $name: exit code $rc, expected it to $want"
    status=1
  elif ! grep -qF -- "$text" <<<"$out"; then
    echo "FAILED $name: the output lacks \"$text\""
    status=1
  else
    echo "ok $name"
    return
  fi
  sed 's/^/    /' <<<"$out"
}

clean_tree
expect clean pass "layers: every include and link goes down"

# Each case: the file, the line planted into it, and what the check must say (file:line: include).
while IFS='|' read -r name file line text; do
  [ -z "$name" ] && continue
  clean_tree
  put "$file" '#include "support/text/a.h"' "$line"
  expect "$name" fail "$file:2: includes $text"
done <<'EOF'
center-uses-controls|center/core/h.cpp|#include "ui/controls/ui_control.h"|ui/controls/ui_control.h: center may use only model hookengine ui/core foundation support
center-uses-widgets|center/core/h.cpp|  #  include "ui/widgets/g.h"|ui/widgets/g.h: center may use only
model-uses-controls|model/rules/f.cpp|#include "ui/controls/ui_control.h"|ui/controls/ui_control.h: model may use only ui/core foundation support
engine-uses-extension|hookengine/entry/c.cpp|#include "extension/registration/d.h"|extension/registration/d.h: hookengine may use only foundation support
engine-entry-uses-extension|hookengine/deliverable/dll_main.cpp|#include "extension/registration/d.h"|extension/registration/d.h: hookengine may use only
extension-uses-core|extension/registration/d.cpp|#include "ui/core/element/e.h"|ui/core/element/e.h: extension may use only hookengine foundation support
foundation-uses-engine|foundation/app/b.h|#include "hookengine/entry/c.h"|hookengine/entry/c.h: foundation may use only support
support-uses-foundation|support/text/a.h|#include "foundation/app/b.h"|foundation/app/b.h: support may use only itself
core-uses-model|ui/core/element/e.h|#include "model/rules/f.h"|model/rules/f.h: ui/core may use only foundation support
widgets-use-controls|ui/widgets/g.h|#include "ui/controls/ui_control.h"|ui/controls/ui_control.h: ui/widgets may use only foundation support
controls-use-engine|ui/controls/window/ui_window.h|#include "hookengine/entry/c.h"|hookengine/entry/c.h: ui/controls may use only ui/widgets ui/core foundation support
controls-use-model|ui/controls/window/ui_window.h|#include "model/rules/f.h"|model/rules/f.h: ui/controls may use only
config-uses-center|config/app/i.cpp|#include "center/core/h.h"|center/core/h.h: config may use only
hook-root-uses-widgets|deliverables/hook_library/j.cpp|#include "ui/widgets/g.h"|ui/widgets/g.h: deliverables may use only extension hookengine foundation support
controls-base-uses-a-kind|ui/controls/ui_control.h|#include "ui/controls/window/ui_window.h"|ui/controls/window/ui_window.h: the controls base (ui/controls/*) never includes its subfolders
product-uses-a-test-helper|center/core/h.cpp|#include "support/tests/helpers/l.h"|support/tests/helpers/l.h: tests, tools and bench sit outside the layers
product-uses-tools|config/app/i.cpp|#include "tools/demo/m.h"|tools/demo/m.h: tests, tools and bench sit outside the layers
floor-without-a-place|center/core/h.cpp|#include "ui/stray.h"|ui/stray.h: the folder ui has no floor in scripts/check-layers.sh
EOF

# Link lines: the library, its floor, what it links and that one's floor.
while IFS='|' read -r name target linked text; do
  [ -z "$name" ] && continue
  clean_tree
  echo "$target|$linked" >>"$tree/links.txt"
  expect "$name" fail "$text"
done <<'EOF'
center-links-controls|center|model_center ui_controls foundation|center (center) links ui_controls (ui/controls): center may use only
model-links-widgets|model_center|model_common ui_widgets|model_center (model) links ui_widgets (ui/widgets): model may use only
hook-library-links-controls|kzremb|extension ui_controls hookengine|kzremb (deliverables) links ui_controls (ui/controls): deliverables may use only
hook-library-may-link-controls|kzremb64|$<TARGET_NAME_IF_EXISTS:ui_controls> hookengine|kzremb64 (deliverables) links ui_controls (ui/controls): deliverables may use only
engine-links-extension|hookengine|extension foundation support|hookengine (hookengine) links extension (extension): hookengine may use only
program-links-config|CadrelleCenter|center config|CadrelleCenter (center) links config (config): center may use only
library-without-a-floor|newlib|support|library newlib has no floor in scripts/check-layers.sh
EOF

clean_tree
rm "$tree/links.txt"
out=$(bash "$check" "$tree" "$tree/links.txt" 2>&1)
if [ $? = 0 ] || ! grep -qF "no link lines at $tree/links.txt" <<<"$out"; then
  echo "FAILED missing-link-lines: $out"
  status=1
else
  echo "ok missing-link-lines"
fi

exit $status
