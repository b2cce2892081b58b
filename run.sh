#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it in a window. Where no window can be opened (no
# display, or one that cannot be reached) it plays the whole game headless instead (the full road,
# tools/scripts/fullroad.txt, from the consent dialog to the photo) and says where its screenshots
# and the photo are. Extra arguments go to the game (see build/glimmerparlour --help).
# With --java first, the game runs inside the JVM, driven by the Java host (host/java/). With --web
# first, it builds the browser site (build-web/site) and serves it with the sample promotion server
# on http://127.0.0.1:8080 (GP_WEB_PORT) until interrupted; --web --build-only only builds it.
set -euo pipefail
cd "$(dirname "$0")"
java_host=
if [ "${1:-}" = "--java" ]; then java_host=1; shift; fi
if [ "${1:-}" = "--web" ]; then
  shift
  ./scripts/setup
  scripts/build-web
  [ "${1:-}" = "--build-only" ] && exit 0
  # The site and the sample promotion server from one origin: the page asks its own address for
  # the catalogue and the policy.
  echo "run.sh: the game is at http://127.0.0.1:${GP_WEB_PORT:-8080}/ (Ctrl-C stops the server)"
  exec "${GP_BUILD_DIR:-build}/promo-server" --port "${GP_WEB_PORT:-8080}" --site build-web/site "$@"
fi
./scripts/setup
build=${GP_BUILD_DIR:-build}
# The same configuration as ./test.sh, so one after the other rebuilds nothing twice; only the
# game, its assets and (for --java) the library and jar are built here.
cmake --preset "${GP_PRESET:-release}" -B "$build" ${GP_CMAKE_ARGS:-} >/dev/null
targets=(glimmerparlour assets promo-server)
[ -n "$java_host" ] && targets+=(glimmerparlour_jni glimmerparlour_jar)
cmake --build "$build" --target "${targets[@]}"
game=("$(cd "$build" && pwd)/glimmerparlour")
[ -n "$java_host" ] && game=(java -Djava.library.path="${game[0]%/*}" -jar "${game[0]}.jar")
# The sample promotion server on a free port, for as long as the game runs.
promo_out=$(mktemp)
"$build/promo-server" --port 0 >"$promo_out" 2>&1 &
promo_pid=$!
trap 'kill "$promo_pid" 2>/dev/null; rm -f "$promo_out"' EXIT
for _ in $(seq 100); do grep -q "listening on" "$promo_out" && break; sleep 0.05; done
export GLIMMER_PROMO_URL=$(sed -n 's/^promo-server: listening on //p' "$promo_out")
[ -z "$java_host" ] && [ -n "$GLIMMER_PROMO_URL" ] && game+=(--promo-url "$GLIMMER_PROMO_URL")

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  "${game[@]}" "$@" || status=$?
  # 3: no window could be opened on that display.
  [ "$status" -eq 3 ] || exit "$status"
  echo "run.sh: no window could be opened on the display; playing the full road headless"
else
  echo "run.sh: no display; playing the full road headless"
fi

cd "$build"
rm -rf fullroad
mkdir -p fullroad
# Fresh data and pictures folders each time, so the road starts with the first-launch consent
# dialog and its photo is the only one in its folder.
"${game[@]}" --headless --data-dir fullroad/data --pictures-dir fullroad/pictures \
  --script "$OLDPWD/tools/scripts/fullroad.txt" "$@"
echo "run.sh: screenshots in $(pwd)/fullroad:"
(cd fullroad && ls -- *.png)
echo "run.sh: the photo taken at the end of the road:"
ls "$(pwd)"/fullroad/pictures/*.png
