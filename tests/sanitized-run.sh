#!/usr/bin/env bash
# Runs one test of the sanitizer build. LeakSanitizer stops every thread at exit to look for leaks;
# now and then its tracer itself crashes ("Tracer caught signal", a known fault of the tool), which
# says nothing of a leak. When every test function had passed, the test then
# runs once more; any other failure, and a second crash, stands.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]] && grep -q '^Tracer caught signal' "$output" \
    && grep -q 'LeakSanitizer has encountered a fatal error' "$output" \
    && grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$output"; then
  echo "sanitized-run: LeakSanitizer's tracer crashed at exit; running the test again"
  "$@"
  status=$?
fi
exit "$status"
