#!/usr/bin/env bash
# Installs what is missing, builds quorin, and runs every test headless (Xvfb and a private session
# bus): the package test against the optimised build, all others under ASan, UBSan and LSan. Then
# fuzzes the parsers of outside input and runs the engine-event and thumbnail tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --test
# Every engine start reads the plugin cache; without it each opens all ~400 plugins, and under the
# sanitizers that alone can outlast a test's time. The install step makes it; say so if it could not.
if ! compgen -G '/usr/lib/*/vlc/plugins/plugins.dat' >/dev/null; then
  echo "test.sh: the engine's plugin cache (plugins.dat) is missing; run scripts/install-deps.sh as root" >&2
  exit 1
fi

jobs=$(nproc)
run_headless() {
  # -a picks a free display; the screen is large enough for the 984 x 678 window and its frame.
  dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$@"
}

# Watchdogs: every test has a timeout of its own, so a hang fails clearly instead of stalling CI.
check_timeouts() { cmake -DQUORIN_BUILD_DIR="$1" -P cmake/CheckTestTimeouts.cmake; }

if [[ "${QUORIN_SKIP_SANITIZERS:-0}" == 1 ]]; then
  # A quick pass: the whole suite in the optimised build only (the lifecycle soak is left to the
  # sanitizer pass).
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_WERROR=ON
  cmake --build build/test -j "$jobs"
  check_timeouts build/test
  run_headless ctest --test-dir build/test --output-on-failure -j 1 -LE soak
else
  # The optimised build makes the programs, the benchmark drivers and the package that users get;
  # its test packs and installs them. Debug information is left out: the sanitizer pass has it.
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DQUORIN_WERROR=ON
  cmake --build build/test -j "$jobs" --target quorin quorin-window tst_packaging handoff_bench \
    bench_thumbnail_run screen_watch
  check_timeouts build/test
  run_headless ctest --test-dir build/test --output-on-failure -j 1 -L packaging

  # Every other test, the lifecycle soak among them, under AddressSanitizer,
  # UndefinedBehaviorSanitizer and LeakSanitizer. The tests' environment carries the options and
  # the list of what the engine, Qt and the graphics stack keep until exit (tests/lsan.supp).
  # Line tables (-g1) are all that the sanitizers' stacks need: file, line and function of each
  # frame. Full debug information made this build a fifth slower.
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DQUORIN_WERROR=ON \
    -DQUORIN_SANITIZE=ON -DQUORIN_BUILD_BENCH=OFF
  # Only what this pass runs: each test executable is named after its test (a script test has none).
  mapfile -t sanitized < <(ctest --test-dir build/asan -N -LE 'packaging|script' | sed -n 's/^ *Test *#[0-9]*: //p')
  cmake --build build/asan -j "$jobs" --target "${sanitized[@]}"
  check_timeouts build/asan
  run_headless ctest --test-dir build/asan --output-on-failure -j 1 -LE packaging
fi

# Fuzzing: the hand-off decoder, the shortcut-file reader, the source-name rules, the ID3v2 tag scan
# and the reader of yt-dlp's answer, each from its seed corpus: the same 300,000 inputs a target
# (QUORIN_FUZZ_RUNS) on every run, from a fixed seed, so that CI passes or fails alike each time;
# at most QUORIN_FUZZ_SECONDS a target. scripts/fuzz.sh alone explores anew for a time instead.
if [[ "${QUORIN_SKIP_FUZZ:-0}" != 1 ]]; then
  QUORIN_JOBS=$jobs QUORIN_FUZZ_RUNS=${QUORIN_FUZZ_RUNS:-300000} scripts/fuzz.sh "${QUORIN_FUZZ_SECONDS:-120}"
fi

# ThreadSanitizer over the engine's event threads, the thumbnail runs, the seek-bar preview's worker
# and the yt-dlp resolver (its children are shell stand-ins, not instrumented). tst_keepawake is left
# out: it starts a helper process after threads exist, which ThreadSanitizer cannot follow.
if [[ "${QUORIN_SKIP_TSAN:-0}" != 1 ]]; then
  tsan_tests=(tst_backgroundtask tst_player tst_thumbnailrun tst_previewpictures tst_webstream)
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DQUORIN_WERROR=ON \
    -DQUORIN_TSAN=ON -DQUORIN_BUILD_BENCH=OFF
  cmake --build build/tsan -j "$jobs" --target "${tsan_tests[@]}"
  rm -rf build/tsan/reports && mkdir -p build/tsan/reports
  # Reports go to files and are judged afterwards: only those with an access of ours fail.
  TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp log_path=$PWD/build/tsan/reports/tsan exitcode=0" \
    run_headless ctest --test-dir build/tsan --output-on-failure -j 1 -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"
  scripts/tsan-check.sh build/tsan/reports/*
fi
