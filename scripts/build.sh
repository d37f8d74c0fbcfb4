#!/usr/bin/env bash
# Sets up what is missing, then configures and builds everything into build/.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
build="${MINDWICK_BUILD_DIR:-$top/build}"
if [ ! -f "$build/build.ninja" ]; then
  flags=()
  # CI (CI=true) builds without debug information: nobody debugs there, and it saves about a
  # third of a cold build.
  if [ -n "${CI:-}" ]; then
    flags+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
  fi
  cmake -S "$top" -B "$build" -G Ninja "${flags[@]}" >/dev/null
fi
# Paths relative to the checkout in ccache's keys: a clone in another folder (as CI makes)
# reuses what this machine compiled before.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
ninja -C "$build" --quiet
