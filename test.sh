#!/usr/bin/env bash
# Installs what is missing, builds quorin and its tests, and runs every test headless (Xvfb and a
# private session bus); then runs them once more under ASan, UBSan and LSan, fuzzes the parsers of
# outside input, and runs the engine-event and thumbnail tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test

jobs=$(nproc)
run_headless() {
  # -a picks a free display; the screen is large enough for the 984 x 678 window and its frame.
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$@"
}

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_WERROR=ON
cmake --build build/test -j "$jobs"

# Watchdogs: every test has a timeout of its own, so a hang fails clearly instead of stalling CI.
cmake -DQUORIN_BUILD_DIR=build/test -P cmake/CheckTestTimeouts.cmake

# The lifecycle soak runs once, in the sanitizer pass below, where it also checks for leaks.
run_headless ctest --test-dir build/test --output-on-failure -j 1 -LE soak

# The whole suite again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the
# package test only packs what the first build made). The tests' environment carries the options
# and the list of what the engine, Qt and the graphics stack keep until exit (tests/lsan.supp).
if [[ "${QUORIN_SKIP_SANITIZERS:-0}" != 1 ]]; then
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIN_WERROR=ON -DQUORIN_SANITIZE=ON \
    -DQUORIN_BUILD_BENCH=OFF
  # Only what this pass runs: each test executable is named after its test.
  mapfile -t sanitized < <(ctest --test-dir build/asan -N -LE packaging | sed -n 's/^ *Test *#[0-9]*: //p')
  cmake --build build/asan -j "$jobs" --target "${sanitized[@]}"
  run_headless ctest --test-dir build/asan --output-on-failure -j 1 -LE packaging
fi

# Fuzzing: the hand-off decoder, the shortcut-file reader and the source-name rules, each for a
# bounded time from its seed corpus (scripts/fuzz.sh; QUORIN_FUZZ_SECONDS per target).
if [[ "${QUORIN_SKIP_FUZZ:-0}" != 1 ]]; then
  QUORIN_JOBS=$jobs scripts/fuzz.sh "${QUORIN_FUZZ_SECONDS:-20}"
fi

# ThreadSanitizer over the engine's event threads and the thumbnail runs. tst_keepawake is left
# out: it starts a helper process after threads exist, which ThreadSanitizer cannot follow.
if [[ "${QUORIN_SKIP_TSAN:-0}" != 1 ]]; then
  tsan_tests=(tst_backgroundtask tst_player tst_thumbnailrun)
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIN_WERROR=ON -DQUORIN_TSAN=ON \
    -DQUORIN_BUILD_BENCH=OFF
  cmake --build build/tsan -j "$jobs" --target "${tsan_tests[@]}"
  rm -rf build/tsan/reports && mkdir -p build/tsan/reports
  # Reports go to files and are judged afterwards: only those with an access of ours fail.
  TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp log_path=$PWD/build/tsan/reports/tsan exitcode=0" \
    run_headless ctest --test-dir build/tsan --output-on-failure -j 1 -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  scripts/tsan-check.sh build/tsan/reports/*
fi
