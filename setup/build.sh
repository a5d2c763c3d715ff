#!/usr/bin/env bash
# Configures and builds into build/ (Release). Usage: setup/build.sh [extra cmake options]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# MARV3_BUILD_DIR builds elsewhere (the sanitizer builds use build-asan/ and build-tsan/).
build=${MARV3_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
# MARV3_JOBS limits the parallel jobs (default: ninja's own choice).
cmake --build "$build" ${MARV3_JOBS:+-j "$MARV3_JOBS"}
