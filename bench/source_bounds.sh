#!/usr/bin/env bash
# Peak memory and CPU of the window given sources from outside that cost the engine without bound:
# a local playlist of a million entries, a gzip playlist of five million served over loopback http,
# and subtitle scripts beside a film (twenty thousand heavy lines at once; a font of 20000 px).
# Each window runs for SECONDS and is then asked to end (SIGTERM); a window that has not ended 30 s
# later is killed. The window's address space is capped (CAP_GB, default 6) so that an unbounded
# case fails there instead of taking the machine.
#   bench/source_bounds.sh build/rel/src/app/quorin-window [SECONDS]
set -euo pipefail
window=$(realpath "$1")
seconds=${2:-10}
cap_gb=${CAP_GB:-6}
work=$(mktemp -d /tmp/quorin-bounds.XXXXXX)
server=
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
ffmpeg -loglevel error -f lavfi -i testsrc=size=1280x720:rate=25 -t 20 -pix_fmt yuv420p -c:v libx264 -preset ultrafast film.mp4
python3 - <<'PY'
import gzip
with open("million.m3u", "w") as f:
    f.write("#EXTM3U\n")
    f.writelines("/music/%d.mp3\n" % i for i in range(1000000))
with gzip.open("flood.m3u", "wt", compresslevel=9) as f:
    f.write("#EXTM3U\n")
    f.writelines("a%d\n" % i for i in range(5000000))
head = ("[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n\n[Events]\n"
        "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n")
with open("many.ass", "w") as f:
    f.write(head)
    f.writelines("Dialogue: 0,0:00:00.00,0:09:59.00,Default,,0,0,0,,{\\blur20\\fs120\\t(\\frz360)}Heavy line %d\n" % i
                 for i in range(20000))
with open("huge.ass", "w") as f:
    f.write(head)
    f.writelines("Dialogue: 0,0:00:00.00,0:09:59.00,Default,,0,0,0,,{\\fs20000\\blur200\\bord500}W%d\n" % i for i in range(20))
PY
cp film.mp4 many.mp4
cp film.mp4 huge.mp4
python3 -m http.server --bind 127.0.0.1 0 >server.log 2>&1 &
server=$!
port=
for _ in $(seq 50); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' server.log | head -1)
  [[ -n "$port" ]] && break
  sleep 0.1
done
export ALSA_CONFIG_PATH=/dev/null XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run" && chmod 700 "$work/run"
run() {
  local what=$1 source=$2
  local line
  line=$(dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" \
    prlimit --as=$((cap_gb * 1024 * 1024 * 1024)) /usr/bin/time -f "TIME %M %U %S %e %x" \
    timeout -k 30 -s TERM "$seconds" "$window" "$source" 2>&1 | grep "^TIME" | tail -1 || true)
  # (exit 124: ended when asked; 137: killed 30 s after it was asked to end)
  awk -v what="$what" '{ printf "%-40s peak %6d MB  cpu %6.1f s  wall %6.1f s  exit %s\n", what, $2 / 1024, $3 + $4, $5, $6 }' \
    <<<"$line"
}
run "a film (for comparison)" "$work/film.mp4"
run "local playlist, 1,000,000 entries" "$work/million.m3u"
run "http gzip playlist, 5,000,000 entries" "http://127.0.0.1:$port/flood.m3u"
run "20,000 heavy ASS lines at once" "$work/many.mp4"
run "ASS font of 20000 px" "$work/huge.mp4"
