#!/usr/bin/env bash
# Peak resident memory of one headless road (consent, home, comic) on the shipped pictures, then
# with a picture of the road replaced by each decompression bomb: a PNG and a JPEG whose headers
# claim 65535 x 65535, the same claim in a GIF, and an SVG, each under the PNG's name. Each run
# must stay within 50 MB of the normal one.
#   bench/bomb_memory.sh [BUILD_DIR]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x /usr/bin/time ] || { echo "bomb_memory: /usr/bin/time is missing (apt-get install time, or scripts/setup)" >&2; exit 1; }
cp -r "$build/assets" "$work/assets"
victim="$work/assets/kehu/client.png"
cp "$victim" "$work/client.png"
printf 'wait 0.7\ntapnode di/agree\nwait 2.5\ntapnode start\nwait 2\nquit\n' >"$work/road.txt"

# Peak resident KiB of one run; the picture's refusal must be in its log.
peak() {
  rm -rf "$work/data"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f '%M' -o "$work/peak" \
    "$build/glimmerparlour" --headless --mute --assets "$work/assets" --data-dir "$work/data" \
    --pictures-dir "$work/pictures" --promo-url http://127.0.0.1:9 --script "$work/road.txt" \
    >"$work/out.txt" 2>&1 || { tail -20 "$work/out.txt"; exit 1; }
  cat "$work/peak"
}

normal=$(peak)
printf '%-26s %8d KiB\n' "normal" "$normal"
bombs=(png jpeg gif svg)
status=0
for b in "${bombs[@]}"; do
  case $b in
  png) printf '\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\0\0\0\0\0\0\0\0\0IEND\0\0\0\0' ;;
  jpeg) printf '\xff\xd8\xff\xc0\0\x0b\x08\xff\xff\xff\xff\x01\x01\x11\0\xff\xd9' ;;
  gif) printf 'GIF89a\xff\xff\xff\xff\0\0\0,\0\0\0\0\xff\xff\xff\xff\0\x02\x02L\x01\0;' ;;
  svg) printf "<svg xmlns='http://www.w3.org/2000/svg' width='65535' height='65535'/>" ;;
  esac >"$victim"
  kib=$(peak)
  grep -q 'refused .*client.png' "$work/out.txt" || { echo "$b: the picture was not refused"; status=1; }
  printf '%-26s %8d KiB  (%+d KiB)\n' "$b bomb as client.png" "$kib" $((kib - normal))
  [ $((kib - normal)) -le $((50 * 1024)) ] || { echo "$b: more than 50 MB over the normal run"; status=1; }
done
cp "$work/client.png" "$victim"
exit $status
