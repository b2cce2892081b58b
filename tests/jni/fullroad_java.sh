#!/usr/bin/env bash
# The game's whole road (tools/scripts/fullroad.txt) played through the JVM as `./run.sh --java`
# plays it headless: the Java host's jar, the JNI library and the sample promotion server. The
# native program plays it once; then the JVM plays it RUNS times in a row, each in a fresh
# process with fresh folders, and every photo must be the native one, byte for byte. A host
# whose delays ran on the wall clock instead of the game's would lift the screen mid-script.
# Usage: fullroad_java.sh BUILD_DIR SOURCE_DIR JAVA RUNS [VAR=VALUE...]
# The VAR=VALUE pairs are the environment of the java processes only (the sanitizer runtimes).
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
java=$3
runs=$4
shift 4
java_env=("$@")
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

work=$(mktemp -d "${TMPDIR:-/tmp}/gp-fullroad-java-XXXXXX")
promo_pid=
cleanup() {
  [ -n "$promo_pid" ] && kill "$promo_pid" 2>/dev/null && wait "$promo_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$build/promo-server" --port 0 >"$work/promo.txt" 2>&1 &
promo_pid=$!
for _ in $(seq 200); do grep -q "listening on" "$work/promo.txt" && break; sleep 0.05; done
url=$(sed -n 's/^promo-server: listening on //p' "$work/promo.txt")
if [ -z "$url" ]; then
  echo "fullroad_java: the promotion server did not start:"
  cat "$work/promo.txt"
  exit 1
fi
export GLIMMER_PROMO_URL=$url

# One road in a fresh folder, as run.sh plays it; echoes the photo's path.
play() {
  local dir=$1
  shift
  mkdir -p "$dir/fullroad"
  local status=0
  (cd "$dir" && "$@" --headless --data-dir fullroad/data --pictures-dir fullroad/pictures \
    --script "$source/tools/scripts/fullroad.txt") >"$dir/log.txt" 2>&1 || status=$?
  local photos=("$dir"/fullroad/pictures/*.png)
  if [ "$status" -ne 0 ] || [ "${#photos[@]}" -ne 1 ] || [ ! -f "${photos[0]}" ]; then
    echo "fullroad_java: $dir ended with status $status and ${#photos[@]} photo(s); its log ends:" >&2
    tail -30 "$dir/log.txt" >&2
    return 1
  fi
  echo "${photos[0]}"
}

native=$(play "$work/native" "$build/glimmerparlour" --promo-url "$url")
echo "native photo: $(md5sum <"$native" | cut -d' ' -f1)"
failed=0
for n in $(seq "$runs"); do
  photo=$(play "$work/java$n" env "${java_env[@]}" "$java" -Xcheck:jni -XX:-UsePerfData \
    -Djava.library.path="$build" -jar "$build/glimmerparlour.jar") || { failed=1; continue; }
  if cmp -s "$native" "$photo"; then
    echo "JVM run $n: the native photo"
  else
    echo "JVM run $n: a different photo ($(md5sum <"$photo" | cut -d' ' -f1)); the banner lines of its log:"
    grep -n "banner" "$work/java$n/log.txt" | head -20
    failed=1
  fi
  # The checked VM's complaints fail the run as a test's would.
  if grep -q "WARNING" "$work/java$n/log.txt"; then
    echo "JVM run $n: the checked VM complained:"
    grep "WARNING" "$work/java$n/log.txt" | head -10
    failed=1
  fi
done
exit "$failed"
