#!/usr/bin/env bash
# check-imports.sh <objdump> <module> [<dll>...]: fails when the module imports anything but
# system DLLs, or imports one of the named DLLs at load instead of binding it on first use (a
# library loaded into every program keeps its dearest imports out of their starts).
set -euo pipefail
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|uxtheme|dwmapi|version|shlwapi|msvcrt|ntdll|imm32|winmm|psapi|msimg32|gdiplus|uuid|ws2_32|wininet|oleacc|propsys|crypt32|wintrust|setupapi|api-ms-win-.*)\.dll$'
imports=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
bad=$(echo "$imports" | grep -Ev "$allowed" || true)
if [ -n "$bad" ]; then
  echo "$(basename "$2") imports non-system DLLs: $bad"
  exit 1
fi
for dll in "${@:3}"; do
  if echo "$imports" | grep -qx "$(echo "$dll" | tr 'A-Z' 'a-z')"; then
    echo "$(basename "$2") imports $dll at load; every function it calls there belongs in cmake/delayload/$(basename "$dll" .dll).def"
    exit 1
  fi
done
echo "$(basename "$2"): system imports only${3:+, ${*:3} bound on first use}"
