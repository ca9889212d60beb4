# zlib for the Windows programs, which unpack the blocks of exported creatures with it: built once
# from Debian's own zlib sources (bookworm's main suite; the security archive gives no sources
# here) with the MinGW-w64 cross compiler, as a static library, into
# "$WINDOWS_LIBS_DIR/zlib/prefix" (include/zlib.h, include/zconf.h, lib/libz.a). A later run with
# the same version does nothing. Sourced by scripts/test-windows and scripts/package-windows after
# scripts/lib/common.sh.
WINDOWS_LIBS_DIR="${KAVELSTRUM_WINDOWS_LIBS_DIR:-${WIN_DIR:-$ROOT/build-windows}/libs}"
ZLIB_DEBIAN_VERSION="1:1.2.13.dfsg-1"

# build_windows_zlib: builds zlib once; sets ZLIB_WINDOWS_PREFIX to its prefix.
build_windows_zlib() {
  local dir="$WINDOWS_LIBS_DIR/zlib"
  ZLIB_WINDOWS_PREFIX="$dir/prefix"
  local stamp="$ZLIB_WINDOWS_PREFIX/kavelstrum-build.txt"
  local stamp_text="zlib $ZLIB_DEBIAN_VERSION x86_64-w64-mingw32 static"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    return 0
  fi
  install_packages dpkg-dev make g++-mingw-w64-x86-64-posix
  mkdir -p "$dir"
  local src_parent="$dir/source-${ZLIB_DEBIAN_VERSION#*:}"
  local src
  src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' 2>/dev/null | head -1 || true)"
  if [ -z "$src" ]; then
    fetch_debian_source zlib "$ZLIB_DEBIAN_VERSION" "$src_parent" "$dir/apt"
    src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'zlib-*' | head -1)"
    [ -n "$src" ] || { echo "apt-get source left no zlib folder in $src_parent" >&2; exit 1; }
  fi
  echo "Building zlib $ZLIB_DEBIAN_VERSION for Windows in $ZLIB_WINDOWS_PREFIX"
  local work="$dir/build"
  rm -rf "$work" "$ZLIB_WINDOWS_PREFIX.partial"
  cp -r "$src" "$work"
  # zlib's own configure for the cross tool chain (Debian's sources leave out win32/); only the
  # static library.
  (cd "$work" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar \
    RANLIB=x86_64-w64-mingw32-ranlib ./configure --static --prefix="$ZLIB_WINDOWS_PREFIX" >/dev/null)
  make -C "$work" -j "${KAVELSTRUM_JOBS:-$(nproc)}" libz.a >/dev/null
  mkdir -p "$ZLIB_WINDOWS_PREFIX.partial/include" "$ZLIB_WINDOWS_PREFIX.partial/lib"
  cp "$work/zlib.h" "$work/zconf.h" "$ZLIB_WINDOWS_PREFIX.partial/include/"
  cp "$work/libz.a" "$ZLIB_WINDOWS_PREFIX.partial/lib/"
  echo "$stamp_text" > "$ZLIB_WINDOWS_PREFIX.partial/kavelstrum-build.txt"
  rm -rf "$ZLIB_WINDOWS_PREFIX" "$work"
  mv "$ZLIB_WINDOWS_PREFIX.partial" "$ZLIB_WINDOWS_PREFIX"
}
