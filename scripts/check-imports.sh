#!/usr/bin/env bash
# check-imports.sh <objdump> <module>: fails when the module imports anything but system DLLs.
set -euo pipefail
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|uxtheme|dwmapi|version|shlwapi|msvcrt|ntdll|imm32|winmm|psapi|msimg32|gdiplus|uuid|ws2_32|wininet|oleacc|propsys|crypt32|wintrust|setupapi|api-ms-win-.*)\.dll$'
bad=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | grep -Ev "$allowed" || true)
if [ -n "$bad" ]; then
  echo "$(basename "$2") imports non-system DLLs: $bad"
  exit 1
fi
echo "$(basename "$2"): system imports only"
