#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it in a window. Where no window can be opened (no
# display, or one that cannot be reached) it plays a short scripted tour headless instead and says
# where its screenshots are. Extra arguments go to the game (see build/glimmerparlour --help).
# With --java first, the game runs inside the JVM, driven by the Java host (host/java/).
set -euo pipefail
cd "$(dirname "$0")"
java_host=
if [ "${1:-}" = "--java" ]; then java_host=1; shift; fi
./scripts/setup
build=${GP_BUILD_DIR:-build}
# The same configuration as ./test.sh, so one after the other rebuilds nothing twice; only the
# game, its assets and (for --java) the library and jar are built here.
cmake -S . -B "$build" -G Ninja -DGP_WERROR=ON ${GP_CMAKE_ARGS:-} >/dev/null
targets=(glimmerparlour assets)
[ -n "$java_host" ] && targets+=(glimmerparlour_jni glimmerparlour_jar)
cmake --build "$build" --target "${targets[@]}"
game=("$(cd "$build" && pwd)/glimmerparlour")
[ -n "$java_host" ] && game=(java -Djava.library.path="${game[0]%/*}" -jar "${game[0]}.jar")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "${game[@]}" "$@" || status=$?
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
"${game[@]}" --headless --data-dir tour/data --pictures-dir tour/pictures \
  --script "$OLDPWD/tools/scripts/tour.txt" "$@"
echo "run.sh: screenshots in $(pwd)/tour:"
ls tour/*.png
