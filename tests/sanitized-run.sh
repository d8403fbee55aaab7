#!/usr/bin/env bash
# Runs one test of the sanitizer build. LeakSanitizer stops every thread at exit to look for leaks;
# now and then that fails in the tool itself ("LeakSanitizer has encountered a fatal error": its
# tracer crashed, or a thread could not be stopped while the engine's threads were ending), which
# says nothing of a leak. A leak is reported otherwise ("detected memory leaks"). When every test
# function had passed, the test then runs once more; any other failure, and a second one, stands.
set -uo pipefail
output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]] && grep -q 'LeakSanitizer has encountered a fatal error' "$output" \
    && ! grep -q 'LeakSanitizer: detected memory leaks' "$output" \
    && grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$output"; then
  echo "sanitized-run: LeakSanitizer failed in itself at exit; running the test again"
  "$@"
  status=$?
fi
exit "$status"
