#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour sanitizers) and runs each
# over its seed corpus and then for a bounded number of new inputs:
#   scripts/fuzz.sh            # every target, FUZZ_RUNS (default 20000) inputs each
#   FUZZ_RUNS=1000000 scripts/fuzz.sh item
# New inputs libFuzzer finds go to build-fuzz/corpus, never into fuzz/corpus by themselves.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"
"$top/scripts/setup.sh" fuzz
build="${MINDWICK_FUZZ_BUILD_DIR:-$top/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$top" -B "$build" -G Ninja -DMINDWICK_FUZZ=ON >/dev/null
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(item fold_solution speakable)
ninja -C "$build" --quiet "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  echo "fuzz: $t"
  log="$build/fuzz-$t.log"
  if ! "$build/fuzz/fuzz_$t" -runs="${FUZZ_RUNS:-20000}" -max_total_time=300 -timeout=10 \
      -print_final_stats=1 "$build/corpus/$t" "$top/fuzz/corpus/$t" >"$log" 2>&1; then
    tail -40 "$log"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units" "$log" || true
done
