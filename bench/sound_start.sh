#!/usr/bin/env bash
# Seconds of sound heard from a tone of TONE_SECONDS (default 4) in each container and codec, as a
# sound server hears it: a private PulseAudio server with a null sink, its monitor recorded with
# parec while quorin, VLC and mpv play the tone in turn. A player that starts its sound late or
# drops some of it at the start hears less than the tone holds. Prints one row per format and
# player: the median seconds heard, the median seconds of silence between the first and the last
# sound heard, and each run's seconds heard.
#   bench/sound_start.sh QUORIN [RUNS]   QUORIN: the quorin executable; RUNS per cell, default 3
#   PLAYERS="quorin vlc" bench/sound_start.sh ...   only some of the players
# Needs pulseaudio, parec (pulseaudio-utils), ffmpeg, xvfb, vlc and mpv.
set -euo pipefail
quorin=${1:?the quorin executable}
runs=${2:-3}
players=${PLAYERS:-quorin vlc mpv}
tone_seconds=${TONE_SECONDS:-4}
work=$(mktemp -d /tmp/quorin-sound.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The sound server: private, anonymous (VLC runs as nobody), its null sink the default.
export PULSE_SERVER=unix:$work/pulse/native
mkdir -p "$work/pulse" && chmod 777 "$work/pulse"
XDG_RUNTIME_DIR=$work/pulse HOME=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  --load="module-null-sink sink_name=heard rate=48000" >"$work/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
chmod 666 "$work/pulse/native"

# A private X server for quorin's window.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1

# The tone (440 Hz, -6 dBFS) in each format the trial found short.
tone=(-f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$tone_seconds,volume=0.5")
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "${tone[@]}" "$@"; }
declare -A media=(
  [mpegts-aac]=tone.ts [mpegps-mp2]=tone.mpg [wav-pcm]=tone.wav [mov-pcm]=tone.mov [flac]=tone.flac
  [m4a-alac]=tone-alac.m4a [m4a-aac]=tone-aac.m4a [mp3]=tone.mp3
)
ff -c:a aac -b:a 128k -f mpegts "$work/tone.ts"
ff -c:a mp2 -b:a 192k -f vob "$work/tone.mpg"
ff -c:a pcm_s16le "$work/tone.wav"
ff -c:a pcm_s16le "$work/tone.mov"
ff -c:a flac "$work/tone.flac"
ff -c:a alac "$work/tone-alac.m4a"
ff -c:a aac -b:a 128k "$work/tone-aac.m4a"
ff -c:a libmp3lame -b:a 128k "$work/tone.mp3"
chmod 644 "$work"/tone*

play_seconds=$(python3 -c "print($tone_seconds + 2.5)")
# Starts one player on $1 and prints its process id.
start_player() {
  case $player in
    quorin)
      # A folder of its own for the single-instance lock, so that no other window takes the file.
      mkdir -p "$work/q" && chmod 700 "$work/q"
      XDG_RUNTIME_DIR=$work/q TMPDIR=$work/q "$quorin" "$1" >"$work/player.log" 2>&1 &
      ;;
    vlc)
      mkdir -p "$work/vlc-home" && chown nobody "$work/vlc-home"
      runuser -u nobody -- env HOME="$work/vlc-home" PULSE_SERVER="$PULSE_SERVER" \
        cvlc --play-and-exit --no-video "$1" >"$work/player.log" 2>&1 &
      ;;
    mpv)
      mpv --no-config --really-quiet --no-video --ao=pulse "$1" >"$work/player.log" 2>&1 &
      ;;
  esac
  echo $!
}

printf '%-12s %-7s %8s %8s %s\n' format player heard gaps "runs (heard)"
for name in mpegts-aac mpegps-mp2 wav-pcm mov-pcm flac m4a-alac m4a-aac mp3; do
  for player in $players; do
    rows=()
    for run in $(seq "$runs"); do
      parec --device=heard.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
        >"$work/heard.raw" 2>/dev/null &
      recorder=$!
      sleep 0.3
      started=$(date +%s.%N)
      pid=$(start_player "$work/${media[$name]}")
      sleep "$play_seconds"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      kill "$recorder" 2>/dev/null || true
      wait "$recorder" 2>/dev/null || true
      rows+=("$(python3 - "$work/heard.raw" ${TIMELINE:+timeline} <<'EOF'
import array, math, sys
samples = array.array('h', open(sys.argv[1], 'rb').read())
window = 480  # 10 ms at 48 kHz
loud = []
for start in range(0, len(samples) - window, window):
    chunk = samples[start:start + window]
    rms = math.sqrt(sum(s * s for s in chunk) / window)
    loud.append(rms > 328)  # above -40 dBFS
heard = sum(loud) * 0.01
first = next((i for i, l in enumerate(loud) if l), None)
last = max((i for i, l in enumerate(loud) if l), default=None)
gaps = 0.0
if first is not None:
    gaps = sum(1 for l in loud[first:last + 1] if not l) * 0.01
print(f"{heard:.2f} {gaps:.2f}")
# TIMELINE=1: each run's sound on standard error, a character per 50 ms ('#' heard).
if len(sys.argv) > 2:
    print(''.join('#' if l else '.' for l in loud[::5]), file=sys.stderr)
EOF
)")
    done
    summary=$(printf '%s\n' "${rows[@]}" | python3 -c "
import sys, statistics
rows = [list(map(float, l.split())) for l in sys.stdin if l.strip()]
med = [statistics.median(c) for c in zip(*rows)]
print(f'{med[0]:8.2f} {med[1]:8.2f}', ' '.join(f'{r[0]:.2f}' for r in rows))")
    printf '%-12s %-7s %s\n' "$name" "$player" "$summary"
  done
done
echo "(the tone holds $tone_seconds s; heard: seconds above -40 dBFS; gaps: seconds of silence between the" \
  "first and the last sound heard)"
