#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer build (clang, address and undefined-behaviour
# sanitizers, see scripts/sanitize.sh) and runs each over its seed corpus and then for a bounded
# number of new inputs:
#   scripts/fuzz.sh            # every target, FUZZ_RUNS (default 20000) inputs each
#   FUZZ_RUNS=1000000 scripts/fuzz.sh item
# New inputs libFuzzer finds go to build-asan/corpus, never into fuzz/corpus by themselves.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${MINDWICK_SANITIZE_BUILD_DIR:-$top/build-asan}"
"$top/scripts/sanitize.sh" configure
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(item fold_solution speakable content_pack catalogue unzip
  household stored_household settings update_feed photo)
# Paths relative to the checkout in ccache's keys: a clone in another folder (as CI makes)
# reuses what this machine compiled before.
# Precompiled headers are cached too, as long as ccache may ignore their time stamps.
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
ninja -C "$build" --quiet "${targets[@]/#/fuzz_}"
source "$top/scripts/sanitizer-options.sh"
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "fuzz: $t"
  log="$build/fuzz-$t.log"
  dict=()
  [ -f "$top/fuzz/dict/$t.dict" ] && dict=(-dict="$top/fuzz/dict/$t.dict")
  if ! "$build/fuzz/fuzz_$t" -runs="${FUZZ_RUNS:-20000}" -max_total_time="${FUZZ_SECONDS:-300}" \
      -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 "${dict[@]}" \
      "$build/corpus/$t" "$top/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -40 "$log"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units" "$log" || true
done
