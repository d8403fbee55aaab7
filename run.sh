#!/usr/bin/env bash
# Installs what is missing, builds quorin and starts it: ./run.sh [FILE-OR-ADDRESS]
# Only the player is configured and built: the tests and the benchmark drivers need packages that
# only scripts/install-deps.sh --test installs.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF \
  -DQUORIN_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target quorin
exec build/release/src/app/quorin "$@"
