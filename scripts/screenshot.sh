#!/usr/bin/env bash
# Makes docs/screenshot.png: the player on a private Xvfb display, playing a clip that ffmpeg makes
# here, with the thumbnail strip shown (opened from the video's popup menu, as a user would).
#   scripts/screenshot.sh [OUTPUT.png]
# Needs xvfb, xdotool and ffmpeg. Brings the player in build/release up to date first
# (QUORIN_BUILD_DIR names another build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/screenshot.png}

for tool in Xvfb xdotool ffmpeg; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshot.sh needs $tool: apt-get install xvfb xdotool ffmpeg" >&2
    exit 1
  fi
done

build=${QUORIN_BUILD_DIR:-build/release}
player=$build/src/app/quorin
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target quorin >/dev/null

work=$(mktemp -d)
xvfb_pid=
player_pid=
cleanup() {
  [[ -n $player_pid ]] && kill "$player_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

clip="$work/Mandelbrot zoom.mp4"
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "mandelbrot=size=960x540:rate=25:start_scale=3:end_scale=0.05,trim=duration=15" \
  -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=15" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 25 -c:a aac -b:a 64k -shortest -movflags +faststart "$clip"

# A display of its own, and a runtime folder of its own so that a player the user runs is not
# handed the clip instead.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# Quiet: no sound card here, and no engine log wanted.
export ALSA_CONFIG_PATH="$PWD/tests/alsa-null.conf" VLC_VERBOSE=-1

"$player" "$clip" &
player_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$player_pid" --name "Mandelbrot" | head -n1)
sleep 3 # let the picture settle into the zoom

eval "$(xdotool getwindowgeometry --shell "$window")"
# The popup menu of the video: FullScreen, Top, Show, Thumbnail (separators are skipped).
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 3)) click 3
sleep 0.5
xdotool key Down Down Down Down Return
xdotool mousemove 1590 1190 # out of the picture, so that no tool tip shows
sleep 4

mkdir -p "$(dirname "$output")"
ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -draw_mouse 0 -video_size "${WIDTH}x${HEIGHT}" \
  -i "$DISPLAY+$X,$Y" -frames:v 1 -update 1 "$output"
echo "wrote $output"
