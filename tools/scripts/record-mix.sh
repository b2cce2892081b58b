#!/usr/bin/env bash
# Records what a player hears on the game's full road (tools/scripts/fullroad.txt): the game plays
# the road in a real window under a virtual X server, in real time, and SDL's disk audio driver
# writes the mixer's output to a file instead of a sound card. Then it counts the full-scale
# samples (clipping) and names the loudest moment with the sound calls just before it.
# Needs Xvfb (apt-get install xvfb; not part of scripts/setup). Takes about two and a half minutes.
#   tools/scripts/record-mix.sh [PROGRAM [ASSETS [OUT]]]
#   (default: build/glimmerparlour, build/assets, build/fullroad-mix)
# OUT gets mix.raw (44.1 kHz, 16-bit signed little-endian, stereo), game.log (the debug log, each
# line after the wall-clock time it came at; every sound call is in it) and the road's screenshots.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
program=$(realpath "${1:-build/glimmerparlour}")
assets=$(realpath "${2:-$(dirname "$program")/assets}")
out=${3:-build/fullroad-mix}
rm -rf "$out" && mkdir -p "$out/fullroad" "$out/data" "$out/pictures"
out=$(realpath "$out")

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1

stamp() {
  while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
}

# The script's screenshots land in fullroad/ under the current folder.
status=0
(
  cd "$out"
  DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/mix.raw" \
    "$program" --assets "$assets" --data-dir "$out/data" --pictures-dir "$out/pictures" \
    --promo-url http://127.0.0.1:9 --seed 1 --log-level debug \
    --script "$root/tools/scripts/fullroad.txt" 2>&1
) | stamp >"$out/game.log" || status=$?
if [ "$status" -ne 0 ] || ! grep -q " I/Desktop: window" "$out/game.log"; then
  echo "the game failed or opened no window; see $out/game.log" >&2
  exit 1
fi

# Full scale is ±32767 (or -32768). The loudest moment: the 10 ms with the highest peak.
loudest=$(od -An -v -td2 -w4 "$out/mix.raw" | awk -v rate=44100 '
  {
    for (c = 1; c <= 2; ++c) {
      v = $c < 0 ? -$c : $c
      if (v >= 32767) ++full
      if (v > win) win = v
      sum += $c * $c
    }
    if (++n % 441 == 0) {
      if (win > best) { best = win; bestAt = (n - 441) / rate }
      win = 0
    }
  }
  END {
    if (n == 0) { print "nothing was recorded" > "/dev/stderr"; exit 1 }
    printf "recorded %.1f s; full-scale samples: %d\n", n / rate, full > "/dev/stderr"
    printf "loudest: peak %d (%.2f dBFS) in the 10 ms from %.2f s; whole road %.1f dBFS RMS\n",
      best, 20 * log(best / 32768) / log(10), bestAt,
      10 * log(sum / (2 * n) / 32768 / 32768) / log(10) > "/dev/stderr"
    print bestAt
  }')

# The recording starts when the device opens; the disk driver keeps time by sleeping between
# buffers, so it drifts from the log by a few tenths of a second over the road.
echo "sound calls around it (seconds into the recording, give or take half a second):"
awk -v at="$loudest" '
  / D\/Audio: device open/ { t0 = $1 }
  t0 && / D\/Audio: (play|pause|resume|stop)/ {
    t = $1 - t0
    if (t >= at - 1.5 && t <= at + 0.5) { $1 = sprintf("%7.2f", t); print "  " $0 }
  }' "$out/game.log"
