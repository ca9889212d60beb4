# build_windows_libwebp: libwebp for the Windows programs (animated WebP pictures: the encoder,
# the animation encoder of libwebpmux and the decoder of libwebpdemux), built once from Debian's
# own libwebp sources with the MinGW-w64 cross compiler and libwebp's CMake build into
# "$WINDOWS_LIBS_DIR/libwebp/prefix" as static libraries, without its tools. A later run with the
# same version and configure line does nothing. Sourced by scripts/test-windows and
# scripts/package-windows after lib/common.sh.
LIBWEBP_DEBIAN_VERSION="1.2.4-0.2+deb12u1"

build_windows_libwebp() {
  local libs="${KAVELSTRUM_WINDOWS_LIBS_DIR:-${WIN_DIR:-${WIN_BUILD_DIR:-$ROOT/build-windows}}/libs}"
  local dir="$libs/libwebp"
  local prefix="$dir/prefix"
  local configure=(
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/windows-mingw64-compilers.cmake" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF
    -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON
  )
  local stamp_text="libwebp $LIBWEBP_DEBIAN_VERSION ${configure[*]}"
  if [ -f "$prefix/kavelstrum-build.txt" ] && [ "$(cat "$prefix/kavelstrum-build.txt")" = "$stamp_text" ]; then
    echo "libwebp for Windows is ready in $prefix"
    return 0
  fi
  install_packages dpkg-dev cmake g++-mingw-w64-x86-64-posix
  mkdir -p "$dir"
  local src_parent="$dir/source-$LIBWEBP_DEBIAN_VERSION"
  local src
  src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'libwebp-*' 2>/dev/null | head -1 || true)"
  if [ -z "$src" ]; then
    fetch_debian_source libwebp "$LIBWEBP_DEBIAN_VERSION" "$src_parent" "$dir/apt"
    src="$(find "$src_parent" -mindepth 1 -maxdepth 1 -type d -name 'libwebp-*' | head -1)"
    [ -n "$src" ] || { echo "apt-get source left no libwebp folder in $src_parent" >&2; exit 1; }
  fi
  echo "Building libwebp for Windows in $dir/build"
  rm -rf "$dir/build" "$prefix"
  cmake -S "$src" -B "$dir/build" "${configure[@]}" >/dev/null
  cmake --build "$dir/build" -j "${JOBS:-$(nproc)}" >/dev/null
  cmake --install "$dir/build" >/dev/null
  echo "$stamp_text" > "$prefix/kavelstrum-build.txt"
  echo "libwebp for Windows is ready in $prefix"
}
