#!/usr/bin/env bash
# Sets up, builds and starts Mindwick Gifted Test Prep. Arguments are passed to the program.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/build.sh"
exec "${MINDWICK_BUILD_DIR:-$top/build}/bin/mindwick" "$@"
