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
# Precompiled headers are cached too, as long as ccache may ignore their time stamps.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
ninja -C "$build" --quiet
