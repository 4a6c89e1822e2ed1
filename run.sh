#!/usr/bin/env bash
# Installs what is missing, builds the optimised emulator and starts it; arguments go to pelmo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target pelmo
exec build/bin/pelmo "$@"
