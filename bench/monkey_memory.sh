#!/usr/bin/env bash
# Memory over a long random run: plays EVENTS monkey events (default 1,000,000) headless and
# prints the peak resident memory the program reports every 10,000 events, then the growth after
# the first 100,000 (memory must stay flat: under 2 %).
#   bench/monkey_memory.sh [EVENTS [SEED [BUILD_DIR]]]
set -euo pipefail
cd "$(dirname "$0")/.."
events=${1:-1000000}
seed=${2:-1}
build=${3:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/glimmerparlour" --headless --mute \
  --data-dir "$work/data" --pictures-dir "$work/pictures" --promo-url http://127.0.0.1:9 \
  --monkey "$events" --seed "$seed" >"$work/out.txt" 2>&1 || { tail -20 "$work/out.txt"; exit 1; }
grep -o '[0-9]* events, scene.*' "$work/out.txt" | awk '
  { events = $1; peak = $(NF - 1); print events "\t" peak " KiB peak\t" $(NF - 4) " KiB resident" }
  events == 100000 { base = peak }
  END {
    if (base == 0) { print "fewer than 100000 events: no growth figure"; exit 0 }
    growth = (peak - base) * 100.0 / base
    printf "peak at 100000 events %d KiB, at %d events %d KiB: growth %.2f %%\n", base, events, peak, growth
    if (growth >= 2.0) { print "memory grows"; exit 1 }
  }'
