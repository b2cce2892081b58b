#!/usr/bin/env bash
# Resident memory per screen of the first road (consent, logo, home, comic, map), measured by the
# program itself at each dump of one headless run.
#   bench/screen_memory.sh [WxH [BUILD_DIR]]     (default 1080x1920, build)
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1080x1920}
build=${2:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/road.txt" <<SCRIPT
wait 0.7
dump $work/consent.json
tapnode di/agree
wait 0.3
dump $work/logo.json
wait 2
dump $work/home.json
tapnode start
wait 1.6
dump $work/comic.json
wait 3.7
tap 270 480
wait 1.5
dump $work/map.json
SCRIPT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/glimmerparlour" --headless --mute --size "$size" \
  --data-dir "$work/data" --pictures-dir "$work/pictures" --promo-url http://127.0.0.1:9 \
  --script "$work/road.txt" >"$work/out.txt" 2>&1 || { tail -20 "$work/out.txt"; exit 1; }
echo "resident memory per screen at $size:"
sed -n 's|.*dump .*/\([a-z]*\)\.json (scene \([0-9]*\), resident \([0-9]*\) KiB).*|\1 \3|p' "$work/out.txt" |
  awk '{ printf "  %-8s %7.1f MiB\n", $1, $2 / 1024 }'
