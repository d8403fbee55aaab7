#!/usr/bin/env bash
# The thumbnail strip side by side with ffmpegthumbnailer, wall time of ten 100-pixel thumbnails at
# 0 %, 10 %, ... 90 %. Makes its clips with ffmpeg in a temporary folder (nothing is kept), unless
# CLIP and AUDIO name clips made the same way before.
#   [CLIP=... AUDIO=...] bench/thumbnails.sh BUILD-DIR [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD-DIR [RUNS]}
runs=${2:-5}
driver=$(realpath "$build/bench/bench_thumbnail_run")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff=(ffmpeg -nostdin -hide_banner -loglevel error -y)

# Three minutes of 1080p H.264 with 10 s between keyframes, and five minutes of audio only.
clip=${CLIP:-$work/clip1080.mp4}
audio=${AUDIO:-$work/audio.m4a}
[[ -e $clip ]] || "${ff[@]}" -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=180 \
  -f lavfi -i sine=frequency=440:sample_rate=48000:duration=180 \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 \
  -c:a aac -b:a 96k -shortest -movflags +faststart "$clip"
[[ -e $audio ]] || "${ff[@]}" -f lavfi -i sine=frequency=660:sample_rate=48000:duration=300 -c:a aac -b:a 96k "$audio"

cat > "$work/ffmpegthumbnailer10.sh" <<'SCRIPT'
#!/bin/sh
for k in 0 10 20 30 40 50 60 70 80 90; do
  ffmpegthumbnailer -i "$1" -o "$2/ftn_$k.png" -s 100 -t "$k%" 2>/dev/null || exit 1
done
SCRIPT
chmod +x "$work/ffmpegthumbnailer10.sh"

export ALSA_CONFIG_PATH=$(dirname "$0")/../tests/alsa-null.conf VLC_VERBOSE=-1
echo "== quorin thumbnail run (engine started once, each run timed to its tenth item)"
"$driver" "$clip" "$runs"
echo "-- the same with exact frames (each decoded from the keyframe before its position on)"
"$driver" --precise "$clip" "$runs"
"$driver" "$audio" "$runs"
if command -v hyperfine >/dev/null && command -v ffmpegthumbnailer >/dev/null; then
  echo "== whole processes, side by side"
  hyperfine --warmup 1 --runs "$runs" \
    "$driver $clip" \
    "$driver --precise $clip" \
    "$work/ffmpegthumbnailer10.sh $clip $work"
  hyperfine --warmup 1 --runs "$runs" "$driver $audio"
fi
