#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (ASan and UBSan on) and runs each from a
# copy of its seed corpus for a bounded time. A crash, a broken property, an input that takes over
# 5 s (a hang) or a memory blow-up fails the script; the input is kept in build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS]   seconds per target, 25 by default
#   QUORIN_FUZZ_RUNS=N          N inputs per target instead, from a fixed seed, the same ones on
#                               every run (SECONDS then only bounds each target's time): what
#                               test.sh and CI do, so that a run passes or fails as every other does
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-25}
targets=(fuzz_handoff fuzz_profilestring fuzz_sourcenames fuzz_tagnesting fuzz_webstream)

CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_WERROR=ON \
  -DQUORIN_BUILD_FUZZERS=ON -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "${QUORIN_JOBS:-$(nproc)}" --target quorin_fuzzers

# The fuzzer adds what it finds to its corpus folder: a copy keeps the committed seeds unchanged.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$root/build/fuzz/findings
failed=0
fixed=()
if [[ -n "${QUORIN_FUZZ_RUNS:-}" ]]; then
  fixed=(-runs="$QUORIN_FUZZ_RUNS" -seed=1)
fi
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  cp "fuzz/corpus/$target"/* "$work/$target/"
  if [[ -n "${QUORIN_FUZZ_RUNS:-}" ]]; then
    echo "fuzzing $target: $QUORIN_FUZZ_RUNS inputs from a fixed seed (at most $seconds s)"
  else
    echo "fuzzing $target for $seconds s"
  fi
  if ! (cd "$work" && "$root/build/fuzz/fuzz/$target" -max_total_time="$seconds" "${fixed[@]}" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1); then
    failed=1
    tail -n 40 "$work/$target.log" >&2
    mkdir -p "$findings"
    cp "$work/$target"-* "$findings/" 2>/dev/null || true
    echo "$target failed; its input is in $findings" >&2
  else
    grep -E '^Done [0-9]+ runs' "$work/$target.log" || true
  fi
done
exit "$failed"
