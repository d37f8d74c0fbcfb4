#!/usr/bin/env bash
# Installs everything the project needs to build, run and test on Debian 12.
# Idempotent and quiet when all is present; safe to run before every build.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(dirname "$here")

apt_packages=(
  # toolchain
  cmake ninja-build g++ pkg-config ccache clang-format git
  # Qt 6 (Debian 12 ships 6.4)
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-5compat-dev qt6-qpa-plugins libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qt5compat-graphicaleffects
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qtmultimedia
  # libraries
  qcoro-qt6-dev nlohmann-json3-dev libsimdjson-dev libzip-dev libssl-dev libsqlite3-dev
  libespeak-ng-dev espeak-ng-data libbenchmark-dev
  # running without a display, screenshots
  xvfb xauth
  # checking the speech tool's recordings in the tests
  sox
  # checking the installed menu entry and AppStream description in the tests
  desktop-file-utils appstream
  # reading back the printable report in the tests
  poppler-utils
)

# "setup.sh win32" installs only what the Windows host tests need: the MinGW-w64 compilers
# and Wine (large, about 1.1 GB, so not part of the everyday set-up).
if [ "${1:-}" = "win32" ]; then
  apt_packages=(g++-mingw-w64-x86-64-posix wine64 wine cmake ninja-build xvfb xauth)
fi
# "setup.sh fuzz" installs clang and its sanitizer and libFuzzer runtimes.
if [ "${1:-}" = "fuzz" ]; then
  apt_packages=(clang-14 libclang-rt-14-dev)
fi
# "setup.sh package" installs what making and trying the Debian package needs.
if [ "${1:-}" = "package" ]; then
  apt_packages=(dpkg-dev debootstrap)
fi

missing=()
for p in "${apt_packages[@]}"; do
  case "$p" in \#*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -n "${1:-}" ]; then
  exit 0
fi

# Fonts and icons come from npm at pinned versions (package-lock.json).
if [ ! -f "$top/node_modules/.package-lock.json" ] ||
   [ "$top/package-lock.json" -nt "$top/node_modules/.package-lock.json" ]; then
  echo "setup: installing npm packages"
  (cd "$top" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
