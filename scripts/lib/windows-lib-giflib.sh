# build_windows_giflib: giflib for the Windows programs (animated GIF pictures), built once from
# Debian's own giflib sources with the MinGW-w64 cross compiler into
# "$WINDOWS_LIBS_DIR/giflib/prefix" (include/gif_lib.h, lib/libgif.a). giflib ships only a Unix
# makefile, so its C files are compiled by cmake/giflib/CMakeLists.txt. A later run with the same
# version and build files does nothing. Sourced by scripts/test-windows and scripts/package-windows
# after lib/common.sh.
GIFLIB_DEBIAN_VERSION="5.2.1-2.5+deb12u1"

build_windows_giflib() {
  local libs="${KAVELSTRUM_WINDOWS_LIBS_DIR:-${WIN_DIR:-${WIN_BUILD_DIR:-$ROOT/build-windows}}/libs}"
  local dir="$libs/giflib"
  local prefix="$dir/prefix"
  local stamp_text
  stamp_text="giflib $GIFLIB_DEBIAN_VERSION $(cat "$ROOT/cmake/giflib/CMakeLists.txt" "$ROOT/cmake/windows-mingw64-compilers.cmake" | sha256sum | cut -c1-16)"
  if [ -f "$prefix/kavelstrum-build.txt" ] && [ "$(cat "$prefix/kavelstrum-build.txt")" = "$stamp_text" ]; then
    echo "giflib for Windows is ready in $prefix"
    return 0
  fi
  install_packages dpkg-dev cmake g++-mingw-w64-x86-64-posix
  mkdir -p "$dir"
  local src_parent="$dir/source-$GIFLIB_DEBIAN_VERSION"
  local src
  src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'giflib-*' 2>/dev/null | head -1 || true)"
  if [ -z "$src" ]; then
    fetch_debian_source giflib "$GIFLIB_DEBIAN_VERSION" "$src_parent" "$dir/apt"
    src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'giflib-*' | head -1)"
    [ -n "$src" ] || { echo "apt-get source left no giflib folder in $src_parent" >&2; exit 1; }
  fi
  echo "Building giflib for Windows in $dir/build"
  rm -rf "$dir/build" "$prefix"
  cmake -S "$ROOT/cmake/giflib" -B "$dir/build" -DGIFLIB_SOURCE_DIR="$src" \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows-mingw64-compilers.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$dir/build" -j "${JOBS:-$(nproc)}" >/dev/null
  cmake --install "$dir/build" >/dev/null
  echo "$stamp_text" > "$prefix/kavelstrum-build.txt"
  echo "giflib for Windows is ready in $prefix"
}
