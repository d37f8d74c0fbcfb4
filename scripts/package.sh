#!/usr/bin/env bash
# Makes the Debian package of the program, mindwick_{version}_{arch}.deb: builds what is
# missing, installs the build under /usr into a staging folder with the install rules (stripped
# of debug information), and wraps it with dpkg-deb.
#
#   scripts/package.sh [OUT_DIR]    the package goes to OUT_DIR (default: the build folder)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh" package
"$top/scripts/build.sh"
build="${MINDWICK_BUILD_DIR:-$top/build}"
out="${1:-$build}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
umask 022

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$out/mindwick_${version}_${arch}.deb"

# What the program loads only at run time, which no linker records: the QML modules it imports
# (the ones scripts/setup.sh installs), Qt's platform plugins, and the speech engine (loaded at
# the first reading) with its data.
runtime_depends="qml6-module-qtquick, qml6-module-qtquick-controls,
  qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window,
  qml6-module-qtqml-workerscript, qml6-module-qtquick-shapes,
  qml6-module-qt5compat-graphicaleffects, qml6-module-qtquick-dialogs,
  qml6-module-qt-labs-folderlistmodel, qml6-module-qtmultimedia, qt6-qpa-plugins,
  libespeak-ng1, espeak-ng-data"
# Sound clips in packs are played through GStreamer.
recommends="gstreamer1.0-plugins-base, gstreamer1.0-plugins-good"

stage=$(mktemp -d "$out/.mindwick-deb.XXXXXX")
trap 'rm -rf "$stage"' EXIT
root="$stage/debian/mindwick"
DESTDIR="$root" cmake --install "$build" --prefix /usr --strip >/dev/null

# Shared-library dependencies of the program and its module, with the versions they need.
# dpkg-shlibdeps reads debian/control from the folder it runs in.
touch "$stage/debian/control"
shlibs=$(cd "$stage" &&
  dpkg-shlibdeps -O -e debian/mindwick/usr/bin/mindwick \
    -e debian/mindwick/usr/lib/mindwick/Mindwick/libapp.so 2>"$stage/shlibdeps.log" |
  sed -n 's/^shlibs:Depends=//p') || { cat "$stage/shlibdeps.log" >&2; exit 1; }
[ -n "$shlibs" ] || { cat "$stage/shlibdeps.log" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
cat >"$root/DEBIAN/control" <<CONTROL
Package: mindwick
Version: $version
Architecture: $arch
Maintainer: ${MINDWICK_PACKAGE_CONTACT:-Mindwick <support@mindwick.app>}
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $shlibs, $(echo $runtime_depends)
Recommends: $recommends
Section: education
Priority: optional
Homepage: https://mindwick.app/
Description: practice for gifted-and-talented admission tests
 Mindwick Gifted Test Prep helps children from kindergarten to grade 8
 prepare for a gifted-and-talented admission test (CogAT, OLSAT, NNAT or
 CCAT): short adaptive practice rounds with pictures and words read aloud,
 timed practice tests, and progress reports for grown-ups behind a parental
 gate. It works offline once its question packs are on the computer, with
 no accounts.
CONTROL

dpkg-deb --root-owner-group --build "$root" "$deb" >/dev/null
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends
