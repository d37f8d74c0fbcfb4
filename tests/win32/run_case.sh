#!/usr/bin/env bash
# Runs one case of the test program under Wine, optionally after setting up the registry with
# Wine's own reg:
#   run_case.sh WINE PROGRAM [REG-ARGUMENTS...] -- CASE [ARGUMENTS...]
# The program always ends by printing "CASE: PASS" or "CASE: FAIL". A run that printed neither
# never reached the case's verdict: Wine itself failed to start the program (seen on the first
# run after Wine was installed, while it was still settling). Such a run is tried once more; a
# case that failed on its own is never retried. A reg delete of a value that is not there fails
# harmlessly; the case decides.
set -u
wine=$1
program=$2
shift 2
reg=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  reg+=("$1")
  shift
done
shift
name=$1

run() {
  if [ ${#reg[@]} -gt 0 ]; then
    "$wine" reg "${reg[@]}" /f >/dev/null 2>&1
  fi
  output=$("$wine" "$program" "$@" 2>&1)
  status=$?
  printf '%s\n' "$output"
}

run "$@"
if [ $status -ne 0 ] && ! grep -qE "^$name: (PASS|FAIL)" <<<"$output"; then
  echo "run_case: Wine gave no verdict for $name (exit $status); trying once more" >&2
  sleep 2
  run "$@"
fi
exit $status
