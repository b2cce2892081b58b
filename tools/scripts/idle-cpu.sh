#!/usr/bin/env bash
# Measures the CPU the game takes on each screen left alone, in a real window under a virtual X server
# (software GL). Needs Xvfb (apt-get install xvfb; not part of scripts/setup).
#   tools/scripts/idle-cpu.sh [PROGRAM [ASSETS]]   (default: build/glimmerparlour, build/assets)
# Prints, for each screen, the share of one core used over ten seconds once nothing more is asked of it.
set -euo pipefail
cd "$(dirname "$0")/../.."
program=${1:-build/glimmerparlour}
assets=${2:-$(dirname "$program")/assets}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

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
    --script "$work/script.txt" >"$work/$name.log" 2>&1 &
  local pid=$!
  sleep 14
  local a b
  if ! a=$(cpu_ticks "$pid" 2>/dev/null); then
    echo "$name: the program ended early:" && tail -5 "$work/$name.log"
    return
  fi
  sleep 10
  b=$(cpu_ticks "$pid")
  kill "$pid" && wait "$pid" 2>/dev/null || true
  awk -v n="$name" -v t=$((b - a)) -v hz="$ticks" 'BEGIN { printf "%s: %.1f %% of a core\n", n, t * 100 / hz / 10 }'
}

measure consent no ''
measure home yes ''
measure comic yes 'wait 3\ntapnode start'
measure map yes 'wait 3\ntapnode start\nwait 5.3\ntap 270 480'
