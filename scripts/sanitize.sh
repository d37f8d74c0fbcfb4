#!/usr/bin/env bash
# The whole test suite again, built with clang under the address and undefined-behaviour
# sanitizers into build-asan/ (the fuzz targets are built there too):
#   scripts/sanitize.sh             # build, then every test
#   scripts/sanitize.sh -R store    # extra arguments go to ctest
#   scripts/sanitize.sh configure   # set up and configure only (scripts/fuzz.sh uses this)
# Any sanitizer report fails the test it came from.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${MINDWICK_SANITIZE_BUILD_DIR:-$top/build-asan}"
"$top/scripts/setup.sh"
"$top/scripts/setup.sh" fuzz
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables only: sanitizer reports keep file and line, and the build takes about
  # half the time of an optimised one with full debug information.
  CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build" -G Ninja -DMINDWICK_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DMINDWICK_GENERATORS=OFF -DMINDWICK_PACKS=OFF \
    >/dev/null
fi
[ "${1:-}" = "configure" ] && exit 0

# Paths relative to the checkout in ccache's keys: a clone in another folder (as CI makes)
# reuses what this machine compiled before.
# Precompiled headers are cached too, as long as ccache may ignore their time stamps.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
ninja -C "$build" --quiet
source "$top/scripts/sanitizer-options.sh"
cd "$build"
# One test per core at a time: many of them wait on timers, processes or the disk.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
ctest --output-on-failure "$@"
