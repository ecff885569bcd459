#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
# Idempotent: a second run installs nothing and returns quickly.
set -euo pipefail

SUDO=""
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  SUDO="sudo"
fi

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  wine wine64 wine32:i386 fonts-wine xvfb xauth
  libz-mingw-w64-dev ccache cmake make dpkg-dev googletest
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 zip unzip
  openssl osslsigncode
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

updated=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  updated=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $updated = 1 ]; then
  echo "setup: installing ${missing[*]:-(architecture change)}"
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# Source lists for the dependency sources, derived from the machine's own binary lists:
# every "deb" entry gets a "deb-src" twin; nothing else is written.
src_list=/etc/apt/sources.list.d/cadrelle-deb-src.sources
legacy_list=/etc/apt/sources.list.d/cadrelle-deb-src.list
if [ ! -e "$src_list" ] && [ ! -e "$legacy_list" ]; then
  tmp_src=$(mktemp)
  tmp_legacy=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    case "$f" in *cadrelle-deb-src*) continue ;; esac
    # deb822 stanzas: keep the ones whose Types include "deb" and are not disabled
    awk 'function flush() { if (n && isdeb && !off) { for (i = 1; i <= n; i++) print lines[i]; print "" } n = 0; isdeb = 0; off = 0 }
         /^[ \t]*$/ { flush(); next }
         { line = $0
           if (line ~ /^Types:/) { if ((" " substr(line, 7) " ") ~ /[ \t]deb[ \t]/) isdeb = 1; line = "Types: deb-src" }
           if (line ~ /^Enabled:[ \t]*no/) off = 1
           lines[++n] = line }
         END { flush() }' "$f" >>"$tmp_src"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    case "$f" in *cadrelle-deb-src*) continue ;; esac
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$tmp_legacy" || true
  done
  # Third-party repositories rarely serve sources; only Debian's own entries are needed.
  if [ -s "$tmp_src" ]; then
    awk 'function flush() { if (n && keep) { for (i = 1; i <= n; i++) print lines[i]; print "" } n = 0; keep = 0 }
         /^[ \t]*$/ { flush(); next }
         { lines[++n] = $0; if ($0 ~ /^URIs:.*debian/) keep = 1 }
         END { flush() }' "$tmp_src" >"$tmp_src.f"
    [ -s "$tmp_src.f" ] && $SUDO cp "$tmp_src.f" "$src_list"
  fi
  if [ -s "$tmp_legacy" ]; then
    grep -i debian "$tmp_legacy" >"$tmp_legacy.f" || true
    [ -s "$tmp_legacy.f" ] && $SUDO cp "$tmp_legacy.f" "$legacy_list"
  fi
  rm -f "$tmp_src" "$tmp_src.f" "$tmp_legacy" "$tmp_legacy.f"
  $SUDO apt-get update -q
fi
echo "setup: tools ready"
