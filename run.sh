#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it in a window. Where no window can be opened (no
# display, or one that cannot be reached) it plays a short scripted tour headless instead and says
# where its screenshots are. Extra arguments go to the game (see build/glimmerparlour --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
build=${GP_BUILD_DIR:-build}
# The same configuration as ./test.sh, so one after the other rebuilds nothing twice; only the
# game and its assets are built here.
cmake -S . -B "$build" -G Ninja -DGP_WERROR=ON ${GP_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target glimmerparlour assets

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "$build/glimmerparlour" "$@" || status=$?
  # 3: no window could be opened on that display.
  [ "$status" -eq 3 ] || exit "$status"
  echo "run.sh: no window could be opened on the display; playing the tour headless"
else
  echo "run.sh: no display; playing the tour headless"
fi

cd "$build"
rm -rf tour
mkdir -p tour
# A fresh data folder each time, so the tour starts with the first-launch consent dialog.
./glimmerparlour --headless --data-dir tour/data --pictures-dir tour/pictures \
  --script "$OLDPWD/tools/scripts/tour.txt" "$@"
echo "run.sh: screenshots in $(pwd)/tour:"
ls tour/*.png
