# Shared by the scripts: installs the Debian packages the build needs when they are missing,
# then configures and builds the project into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${KAVELSTRUM_BUILD_DIR:-$ROOT/build}"

# help2man writes the manual pages from the programs' --help, rsvg-convert renders the icon; CLI11
# reads the console program's command lines; zlib unpacks the blocks of exported creatures; cmark
# turns the user guide into the help page.
BUILD_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwmf-dev libgif-dev libwebp-dev
  nlohmann-json3-dev libcli11-dev
  zlib1g-dev
  fonts-dejavu-core
  help2man librsvg2-bin
  cmark
)

# install_packages PKG...: installs those of the packages that are not installed yet.
install_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  if [ -z "${KAVELSTRUM_APT_UPDATED:-}" ]; then
    "${sudo[@]}" apt-get update -qq
    export KAVELSTRUM_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# configure [cmake options...]: installs what is missing and configures $BUILD_DIR.
configure() {
  install_packages "${BUILD_PACKAGES[@]}"
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build [TARGET...]: builds the given targets of $BUILD_DIR, or all of them.
build() {
  if [ $# -eq 0 ]; then
    cmake --build "$BUILD_DIR" -j "$(nproc)"
  else
    cmake --build "$BUILD_DIR" -j "$(nproc)" --target "$@"
  fi
}

# configure_and_build [cmake options...]
configure_and_build() {
  configure "$@"
  build
}

# windows_json_prefix DIR: Debian's nlohmann-json (header-only) copied into the prefix DIR of its
# own, so that no other header of /usr/include comes into a Windows build with it.
windows_json_prefix() {
  rm -rf "$1"
  mkdir -p "$1/include" "$1/share/cmake"
  cp -r /usr/include/nlohmann "$1/include/"
  cp -r /usr/share/cmake/nlohmann_json "$1/share/cmake/"
}

# windows_cli11_prefix DIR: Debian's CLI11 (header-only), which reads the console program's command
# lines, copied into the prefix DIR of its own, as windows_json_prefix does for nlohmann-json.
windows_cli11_prefix() {
  rm -rf "$1"
  mkdir -p "$1/include" "$1/share/cmake"
  cp -r /usr/include/CLI "$1/include/"
  cp -r /usr/share/cmake/CLI11 "$1/share/cmake/"
}

# use_wine_prefix DIR: Wine runs quietly and headless in the prefix DIR, made the first time;
# the user's own ~/.wine is never touched.
use_wine_prefix() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Making the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    (unset DISPLAY WAYLAND_DISPLAY; wineboot -i >/dev/null 2>&1 || true; wineserver -w)
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot did not make the Wine prefix" >&2; exit 1; }
  fi
}

# fetch_debian_source PACKAGE VERSION DEST APT_DIR: unpacks Debian's source package PACKAGE=VERSION
# into the folder DEST (made whole or not at all), fetched through an apt configuration of its own
# in APT_DIR whose source list is the machine's Debian entry with "Types: deb-src"; the machine's
# apt setup is not touched. Used to build the libraries of the Windows programs from the very
# sources Debian builds its packages from.
fetch_debian_source() {
  local package="$1" version="$2" dest="$3" apt_dir="$4"
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  # The machine's Debian entries, as source entries.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > "$apt_dir/sources.list.d/debian-src.sources"
  elif [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]+/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list.d/debian-src.list"
  fi
  if [ ! -s "$apt_dir/sources.list.d/"* ]; then
    echo "No Debian package source is set up on this machine (/etc/apt/sources.list.d/debian.sources" \
         "or /etc/apt/sources.list)" >&2
    exit 1
  fi
  local apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache::Archives="$apt_dir/archives"
    -o Debug::NoLocking=1
  )
  echo "Fetching the sources of $package $version"
  apt-get "${apt_options[@]}" update -qq
  rm -rf "$dest.partial"
  mkdir -p "$dest.partial"
  (cd "$dest.partial" && apt-get "${apt_options[@]}" source -qq "$package=$version" >/dev/null)
  rm -rf "$dest"
  mv "$dest.partial" "$dest"
}
