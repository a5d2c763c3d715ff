#!/bin/sh
# The test runner given a pattern that matches no test fails and says so: an empty run is no pass.
#   empty_selection_test.sh RUNNER BUILD
out=$("$1" "$2" -R '^No test has this name$' 2>&1) && { printf 'passed with no test run:\n%s\n' "$out"; exit 1; }
case $out in
  *"No tests were found"*) exit 0 ;;
esac
printf 'failed without saying that no test matched:\n%s\n' "$out"
exit 1
