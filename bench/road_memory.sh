#!/usr/bin/env bash
# The game's memory and launch time beside their floor, measured side by side in one run: the
# floor is build/bench/window_floor, a bare SDL2 program that opens the same GL renderer at the
# same size and presents one frame.
#   peak RSS over the full road (tools/scripts/fullroad.txt) at 1080 x 1920 and at 540 x 960
#   RSS on the map at the end of the road against the first map (both drawn once), 1080 x 1920
#   launch to the first frame, headless, 1080 x 1920: the least and the median of RUNS runs, up to
#   the first frame stepped and up to the first frame drawn (and written)
#   bench/road_memory.sh [RUNS [BUILD_DIR]]     (default 10, build)
# The machine is shared: the figures move by a few percent from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=${2:-build}
game=$build/glimmerparlour
floor=$build/bench/window_floor
for p in "$game" "$floor"; do
  [ -x "$p" ] || { echo "road_memory: $p is missing (cmake --build $build --target glimmerparlour window_floor assets)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "road_memory: /usr/bin/time is missing (apt-get install time, or scripts/setup)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The full road at the window's size: its taps and drags scaled from 540 x 960, its screenshots in
# the scratch folder, and a dump on the first map and on the map it ends on, each after a frame
# is drawn there.
road() {
  local scale=$1
  sed "s| fullroad/| $work/|" tools/scripts/fullroad.txt | awk -v f="$scale" -v work="$work" '
    { sub(/#.*/, "") }
    NF == 0 { next }
    $1 == "tap" || $1 == "down" || $1 == "move" || $1 == "up" { $2 *= f; $3 *= f }
    $1 == "drag" { for (i = 2; i <= 5; i++) $i *= f }
    $1 == "sweep" { for (i = 2; i <= 7; i++) $i *= f }
    $1 == "sweepnode" { for (i = 3; i <= 6; i++) $i *= f }
    { print }
    /01-map.png/ { print "dump " work "/first-map.json" }
    END {
      print "tapnode main_menu/map"
      print "wait 1.5"
      print "screenshot " work "/end-map.png"
      print "dump " work "/end-map.json"
    }'
}

# Peak resident KiB of one command; its output in $work/out.txt.
peak() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >"$work/out.txt" 2>&1 || { tail -20 "$work/out.txt" >&2; exit 1; }
  cat "$work/peak"
}

playRoad() {
  local size=$1 scale=$2
  road "$scale" >"$work/road.txt"
  rm -rf "$work/data" "$work/pictures"
  peak "$game" --headless --mute --size "$size" --data-dir "$work/data" --pictures-dir "$work/pictures" \
    --promo-url http://127.0.0.1:9 --script "$work/road.txt"
}

# Resident KiB at a dump of the last road.
residentAt() {
  sed -n "s|.*dump .*/$1\.json (scene [0-9]*, resident \([0-9]*\) KiB).*|\1|p" "$work/out.txt"
}

row() { # label, game, floor (KiB)
  awk -v l="$1" -v g="$2" -v f="$3" 'BEGIN { printf "%-52s %8.1f MiB %8.1f MiB %6.2f\n", l, g / 1024, f / 1024, g / f }'
}

printf '%-52s %12s %12s %6s\n' "measure" "game" "floor" "ratio"
game1080=$(playRoad 1080x1920 2)
first=$(residentAt first-map)
end=$(residentAt end-map)
floor1080=$(peak "$floor" 1080x1920)
row "peak RSS over the full road, 1080 x 1920" "$game1080" "$floor1080"
game540=$(playRoad 540x960 1)
floor540=$(peak "$floor" 540x960)
row "peak RSS over the full road, 540 x 960" "$game540" "$floor540"
awk -v e="$end" -v f="$first" 'BEGIN {
  printf "%-52s %8.1f MiB %8.1f MiB %6.2f   (road end / first map)\n", "RSS on the map at the road end / first map", e / 1024, f / 1024, e / f }'

# Launch: the game up to its first frame (the consent dialog of a first launch), then out; the
# floor's one frame. Headless, the game draws only what is captured, so it is timed twice: up to
# its first frame stepped (nothing drawn), and up to its first frame drawn and written as a JPEG
# (the read-back and encoding of which the floor does not do; a run writing a second frame says
# what that costs). Interleaved, so all see the same load.
printf 'wait 0.01\nquit\n' >"$work/stepped.txt"
printf 'screenshot %s/first.jpg\nquit\n' "$work" >"$work/drawn.txt"
printf 'screenshot %s/first.jpg\nscreenshot %s/second.jpg\nquit\n' "$work" "$work" >"$work/twice.txt"
millis() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(((t1 - t0) / 1000000)); }
launch() {
  rm -rf "$work/data"
  millis "$game" --headless --mute --size 1080x1920 --data-dir "$work/data" --pictures-dir "$work/pictures" \
    --promo-url http://127.0.0.1:9 --script "$1"
}
: >"$work/stepped.ms"
: >"$work/drawn.ms"
: >"$work/twice.ms"
: >"$work/floor.ms"
for _ in $(seq "$runs"); do
  launch "$work/stepped.txt" >>"$work/stepped.ms"
  launch "$work/drawn.txt" >>"$work/drawn.ms"
  launch "$work/twice.txt" >>"$work/twice.ms"
  millis "$floor" 1080x1920 >>"$work/floor.ms"
done
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%d %d", v[1], v[int((NR + 1) / 2)] }'; }
read -r fmin fmed <<<"$(stats "$work/floor.ms")"
for kind in stepped drawn; do
  read -r gmin gmed <<<"$(stats "$work/$kind.ms")"
  awk -v k="$kind" -v gmin="$gmin" -v gmed="$gmed" -v fmin="$fmin" -v fmed="$fmed" -v n="$runs" 'BEGIN {
    printf "%-52s %5d-%-4d ms %5d-%-4d ms %6.2f   (least-median of %d; median ratio)\n",
      "launch to first frame " k ", headless, 1080 x 1920", gmin, gmed, fmin, fmed, gmed / fmed, n }'
done
read -r _ dmed <<<"$(stats "$work/drawn.ms")"
read -r _ tmed <<<"$(stats "$work/twice.ms")"
echo "  (a second frame drawn, read back and written as a JPEG costs $((tmed - dmed)) ms of the drawn figure's median)"
