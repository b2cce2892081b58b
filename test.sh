#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. The configuration is the one
# ./run.sh uses, so what it built is not built again: the preset GP_PRESET of CMakePresets.json
# (default release) in the folder GP_BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${GP_BUILD_DIR:-build}
web_tests=ON
[ "${GP_WEB:-1}" = 0 ] && web_tests=OFF
cmake --preset "${GP_PRESET:-release}" -B "$build" -DGP_WEB_TESTS=$web_tests ${GP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
# The browser site, for the browser tests (GP_WEB=0 leaves both out).
if [ "${GP_WEB:-1}" != 0 ]; then
  GP_BUILD_DIR=$build scripts/build-web
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ${GP_CTEST_ARGS:-}
