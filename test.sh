#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. The configuration is the one
# ./run.sh uses, so what it built is not built again: the preset GP_PRESET of CMakePresets.json
# (default release) in the folder GP_BUILD_DIR (default build).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${GP_BUILD_DIR:-build}
cmake --preset "${GP_PRESET:-release}" -B "$build" ${GP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" ${GP_CTEST_ARGS:-}
