#!/usr/bin/env bash
# Builds the third-party libraries with MinGW from Debian's source packages:
#   PCRE 8 as pcre32.dll / pcre64.dll (loaded at run time), minizip as a static library.
# Usage: scripts/deps.sh <deps-dir>. Idempotent: finished builds leave a stamp file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
deps=${1:-$here/build/deps}
mkdir -p "$deps/src"

# apt-get source, falling back to older versions that the archive still serves.
fetch_source() {
  local pkg=$1 dir=$2
  if compgen -G "$deps/src/$dir-*/" >/dev/null; then return 0; fi
  (cd "$deps/src" && apt-get source -q "$pkg" >/dev/null 2>&1) && return 0
  local v
  for v in $(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/{print $2}'); do
    (cd "$deps/src" && apt-get source -q "$pkg=$v" >/dev/null 2>&1) && return 0
  done
  echo "deps: could not download the source of $pkg" >&2
  return 1
}

fetch_source pcre3 pcre3
fetch_source zlib zlib
pcre_src=$(ls -d "$deps"/src/pcre3-*/ | head -n1)
zlib_src=$(ls -d "$deps"/src/zlib-*/ | head -n1)

build_arch() {
  local triplet=$1 bits=$2 out="$deps/$1"
  local stamp="$out/.built-v1"
  [ -e "$stamp" ] && return 0
  local cc="$triplet-gcc-posix"
  command -v "$cc" >/dev/null || cc="$triplet-gcc"
  local ar="$triplet-ar"
  local obj="$out/obj"
  rm -rf "$out"; mkdir -p "$obj/pcre" "$obj/minizip" "$out/bin" "$out/lib" "$out/include/minizip"

  # PCRE: the 8-bit library with UTF-8 and Unicode properties, plus the two extra exports.
  cp "$pcre_src/config.h.generic" "$obj/pcre/config.h"
  cp "$pcre_src/pcre.h.generic" "$obj/pcre/pcre.h"
  cp "$pcre_src/pcre_chartables.c.dist" "$obj/pcre/pcre_chartables.c"
  local cflags=(-O2 -DHAVE_CONFIG_H -DSUPPORT_UTF -DSUPPORT_UCP -DPCRE_STATIC
                -I"$obj/pcre" -I"$pcre_src")
  local f objs=()
  for f in pcre_byte_order pcre_compile pcre_config pcre_dfa_exec pcre_exec pcre_fullinfo \
           pcre_get pcre_globals pcre_maketables pcre_newline pcre_ord2utf8 pcre_refcount \
           pcre_string_utils pcre_study pcre_tables pcre_ucd pcre_valid_utf8 pcre_version \
           pcre_xclass pcre_jit_compile; do
    "$cc" "${cflags[@]}" -c "$pcre_src/$f.c" -o "$obj/pcre/$f.o"
    objs+=("$obj/pcre/$f.o")
  done
  "$cc" "${cflags[@]}" -c "$obj/pcre/pcre_chartables.c" -o "$obj/pcre/pcre_chartables.o"
  "$cc" "${cflags[@]}" -c "$here/cmake/deps/pcre_extras.c" -o "$obj/pcre/pcre_extras.o"
  objs+=("$obj/pcre/pcre_chartables.o" "$obj/pcre/pcre_extras.o")
  "$cc" -shared -static-libgcc -s -o "$out/bin/pcre$bits.dll" "${objs[@]}" "$here/cmake/deps/pcre.def"
  cp "$obj/pcre/pcre.h" "$out/include/pcre.h"

  # minizip over the MinGW zlib.
  local m mobjs=()
  for m in ioapi unzip zip iowin32; do
    "$cc" -O2 -c "$zlib_src/contrib/minizip/$m.c" -o "$obj/minizip/$m.o"
    mobjs+=("$obj/minizip/$m.o")
  done
  "$ar" rcs "$out/lib/libminizip.a" "${mobjs[@]}"
  cp "$zlib_src"/contrib/minizip/{ioapi.h,unzip.h,zip.h,iowin32.h,crypt.h} "$out/include/minizip/"
  rm -rf "$obj"
  touch "$stamp"
  echo "deps: built $triplet"
}

build_arch i686-w64-mingw32 32
build_arch x86_64-w64-mingw32 64
