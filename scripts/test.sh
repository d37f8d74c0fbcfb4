#!/usr/bin/env bash
# Sets up, builds and runs every test. Tests draw offscreen; no display is needed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/build.sh"
cd "${MINDWICK_BUILD_DIR:-$top/build}"
# One test per core at a time: many of them wait on timers, processes or the disk.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
ctest --output-on-failure "$@"
