#!/usr/bin/env bash
# Builds the browser page with Debian's emscripten into build-web/web/ (index.html and what it
# loads), installing the packages it needs first (debian-packages.txt and debian-packages-web.txt)
# and the browser test's node modules (tests/web, from its lock file). Its arguments are added to the
# configure step (.ci/run gives -DPELMO_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/install-deps.sh scripts/debian-packages-web.txt
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's emscripten finds its acorn through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build-web -j "$jobs"
# The test drives the system's chromium; puppeteer must not fetch a browser of its own.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
echo "The page is in build-web/web/index.html"
