#!/usr/bin/env bash
# Runs the tests of a build headless: setup/ctest.sh BUILD [CTEST ARGS...]
# MARV3_JOBS sets ctest's parallel jobs (default: one per core). A GL test's software rasteriser
# (Mesa's llvmpipe) starts a thread per core unless LP_NUM_THREADS says otherwise: the jobs share
# the cores, so each job's rasteriser takes cores / jobs threads (at least one), unless
# LP_NUM_THREADS is set already.
set -euo pipefail
build=$1
shift
cores=$(nproc)
jobs=${MARV3_JOBS:-$cores}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "test: MARV3_JOBS must be a positive number, not '$jobs'" >&2
  exit 2
fi
export LP_NUM_THREADS=${LP_NUM_THREADS:-$(( cores / jobs > 1 ? cores / jobs : 1 ))}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
cd "$build"
# A pattern that matches no test fails, never passes empty.
exec ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
