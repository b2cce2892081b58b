#!/usr/bin/env bash
# Measures the CPU the game takes on each screen left alone, in a real window under a virtual X
# server (software GL), beside the idle floor (build/idle-floor: a bare SDL2 program moving one
# 128 x 128 picture at 60 fps in a window of the same size) running at the same time in the same
# server. Needs Xvfb (apt-get install xvfb).
#   tools/scripts/idle-cpu.sh [PROGRAM [ASSETS]]   (default: build/glimmerparlour, build/assets)
# GP_IDLE_ARGS adds options to the game (e.g. --full-redraw); GP_IDLE_SECONDS sets the measuring
# time per screen (default 10). Prints, for each screen, the share of one core each program used
# over the same seconds once nothing more is asked of the game, and the game's ratio to the floor.
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/glimmerparlour}
assets=${2:-$(dirname "$program")/assets}
floor=${GP_IDLE_FLOOR:-$(dirname "$program")/idle-floor}
[ -x "$floor" ] || floor=build/idle-floor
seconds=${GP_IDLE_SECONDS:-10}
read -r -a extra <<<"${GP_IDLE_ARGS:-}"

fail() {
  echo "idle-cpu: $*" >&2
  exit 1
}
command -v Xvfb >/dev/null || fail "Xvfb is not installed (apt-get install xvfb)"
[ -x "$program" ] || fail "no program at $program (build it first)"
[ -x "$floor" ] || fail "no idle floor at $floor (cmake --build build --target idle-floor)"

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a display nobody uses and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || fail "the X server did not start: $(tail -3 "$work/xvfb.log" | tr '\n' ' ')"
display=:$(head -1 "$work/display")
echo "X server on $display; $seconds s per screen; game options: ${extra[*]:-none}"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# screen name, agreed to the consent?, script that reaches the screen (then waits)
measure() {
  local name=$1 agreed=$2 script=$3
  rm -rf "$work/data" && mkdir -p "$work/data"
  if [ "$agreed" = yes ]; then echo '{"yinsi_agree": true}' >"$work/data/settings.json"; fi
  printf '%b\nwait 40\n' "$script" >"$work/script.txt"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$program" --assets "$assets" --mute --data-dir "$work/data" \
    --pictures-dir "$work/pictures" --promo-url http://127.0.0.1:9 --seed 1 --log-level error \
    --script "$work/script.txt" "${extra[@]}" >"$work/$name.log" 2>&1 &
  local pid=$!
  DISPLAY=$display "$floor" --size 540x960 >"$work/floor.log" 2>&1 &
  local floor_pid=$!
  sleep 14
  local a b fa fb
  if ! a=$(cpu_ticks "$pid" 2>/dev/null); then
    echo "$name: the program ended early:" && tail -5 "$work/$name.log"
    kill "$floor_pid" 2>/dev/null || true
    return
  fi
  if ! fa=$(cpu_ticks "$floor_pid" 2>/dev/null); then
    echo "$name: the idle floor ended early:" && tail -5 "$work/floor.log"
    kill "$pid" 2>/dev/null || true
    return
  fi
  sleep "$seconds"
  b=$(cpu_ticks "$pid")
  fb=$(cpu_ticks "$floor_pid")
  kill "$pid" "$floor_pid" && wait "$pid" "$floor_pid" 2>/dev/null || true
  awk -v n="$name" -v g=$((b - a)) -v f=$((fb - fa)) -v hz="$ticks" -v s="$seconds" 'BEGIN {
    game = g * 100 / hz / s; floor = f * 100 / hz / s
    ratio = (floor > 0) ? sprintf("%.1f", game / floor) : "-"
    printf "%-8s game %5.1f %% of a core, floor %5.1f %%, ratio %s\n", n ":", game, floor, ratio
  }'
}

measure consent no ''
measure home yes ''
measure comic yes 'wait 3\ntapnode start'
measure map yes 'wait 3\ntapnode start\nwait 5.3\ntap 270 480'
