#!/usr/bin/env bash
# Installs what is missing, builds optimised and with AddressSanitizer + UBSan, runs every test.
# Every warning fails the build here. A test without a time limit of its own gets ten minutes, so
# nothing can hang the run.
set -euo pipefail
cd "$(dirname "$0")"
# Each step says when it starts, so that the log shows where the time goes.
step() { echo "== test.sh, ${SECONDS}s: $*"; }
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Many tests wait on a child (a window at 50 frames a second, a server, a signal) more than they
# compute: twice as many at once as there are processors keeps the processors busy.
test_jobs=$((2 * jobs))

step "the optimised build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMO_WERROR=ON
cmake --build build -j "$jobs"
step "its tests"
ctest --test-dir build --output-on-failure --timeout 600 -j "$test_jobs"

# Line tables are all that a sanitizer's report needs to name files and lines; full debugging
# information makes the build a fifth slower.
step "the build with the sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DPELMO_SANITIZE=ON \
  -DPELMO_WERROR=ON
cmake --build build-asan -j "$jobs"
step "its tests"
# The optimised run's times of each test, so that the sanitizers' run starts its longest tests
# first instead of ending on them.
mkdir -p build-asan/Testing/Temporary
cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/ 2>/dev/null || true
ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$test_jobs"
step "done"
