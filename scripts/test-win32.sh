#!/usr/bin/env bash
# Builds the Windows host layer for Windows with MinGW-w64 and runs its tests under Wine, in a
# fresh Wine prefix, on a virtual display, with a time limit so a stuck Wine never hangs CI.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh" win32
build="${MINDWICK_WIN32_BUILD_DIR:-$top/build-win32}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top/tests/win32" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
ninja -C "$build" --quiet

prefix=$(mktemp -d)
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C.UTF-8
# No prompts to install .NET or a browser engine into the new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine's helper processes start with the first program and outlive it; started here, with their
# output elsewhere, they do not hold the tests' output open.
timeout 600 xvfb-run -a bash -c '
  /usr/lib/wine/wineserver -p
  # The first start after Wine is installed builds its caches and can take minutes.
  if ! timeout 300 /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1; then
    echo "test-win32: wineboot did not finish; the cases may need their retry" >&2
  fi
  ctest --test-dir "$0" --timeout 60 --output-on-failure
  status=$?
  /usr/lib/wine/wineserver -k
  exit $status' "$build"
