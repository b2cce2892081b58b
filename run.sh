#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it: in a window when there is a display,
# otherwise headless.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
if [ -x build/glimmerparlour ]; then
  exec build/glimmerparlour "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display; running the engine demo headless"
  exec build/engine_demo --headless "$@"
fi
exec build/engine_demo "$@"
