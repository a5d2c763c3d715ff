#!/usr/bin/env bash
# The sanitizer runs behind ./test (see README):
#   --sanitize[=address]  ASan + UBSan (halting on the first report) in build-asan/, every test
#   --sanitize=thread     TSan in build-tsan/, the tests labelled "threads"
# Further arguments go to ctest. MARV3_JOBS limits the build's and ctest's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case $1 in
  --sanitize | --sanitize=address) sanitize=address ;;
  --sanitize=thread) sanitize=thread ;;
  *) echo "test: unknown sanitizer ${1#--sanitize=} (address or thread)" >&2; exit 2 ;;
esac
shift
supp=$root/setup/sanitizers
# The content build runs instrumented tools, so the options hold for the build as well.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
if [ "$sanitize" = address ]; then
  build=$root/build-asan
  # Freed memory stays with the process: handing it back to the system costs a TLB flush on every
  # core the GL driver's threads ran on and a page fault when it is used again, which made the
  # driver's allocations per draw several times slower than the checks themselves.
  export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1:allocator_release_to_os_interval_ms=-1
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  select=()
else
  build=$root/build-tsan
  export TSAN_OPTIONS=suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1:print_suppressions=0
  select=(-L threads)
fi
"$root/setup/setup.sh"
MARV3_BUILD_DIR=$build "$root/setup/build.sh" -DMARV3_TESTS=ON -DMARV3_SANITIZE="$sanitize"
start=$SECONDS
status=0
"$root/setup/ctest.sh" "$build" "${select[@]}" "$@" || status=$?
echo "test: the $sanitize sanitizer run took $((SECONDS - start)) s"
exit "$status"
