#!/usr/bin/env bash
# Sets up the registry with Wine's own reg, then runs one case of the test program:
#   with_registry.sh WINE PROGRAM REG-ARGUMENTS... -- CASE [ARGUMENTS...]
# A reg delete of a value that is not there fails harmlessly; the case decides.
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
"$wine" reg "${reg[@]}" /f >/dev/null 2>&1
exec "$wine" "$program" "$@"
