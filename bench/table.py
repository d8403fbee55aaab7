#!/usr/bin/env python3
"""Prints bench/run's figures as one Markdown table: medians with (min-max), ratios, targets.

usage: table.py RESULTS-FOLDER RUNS PLAY-RUNS  (one sample per line in RESULTS/<figure>.<player>)
"""
import statistics
import sys
from pathlib import Path

folder = Path(sys.argv[1])


def samples(name):
    path = folder / name
    if not path.exists():
        return []
    return [float(line) for line in path.read_text().split() if line.strip()]


def cell(values, unit, digits):
    if not values:
        return "n/a"
    fmt = f"{{:.{digits}f}}"
    median = fmt.format(statistics.median(values))
    return f"{median} {unit} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def median(values):
    return statistics.median(values) if values else None


rows = []


def failures(name):
    """Why a figure's runs failed (a crash, an early exit, no picture), or empty. The name is exact:
    "start.vlc" is not "start.vlc-x11"."""
    path = folder / f"{name}.failed"
    text = path.read_text().strip() if path.exists() else ""
    return [text.replace("\n", "; ")] if text else []


def row(figure, ours, unit, digits, peer_name=None, peer=None, target="", met=None, ratio=True, failed=(),
        peer_failed=()):
    if failed:
        rows.append((figure, "**failed**: " + "; ".join(failed), peer_name or "—",
                     cell(peer, unit, digits) if peer is not None else "—", "", target, "**no**"))
        return
    if peer_failed:
        # A peer that failed a run gives no figure to compare with: said, never a partial median.
        rows.append((figure, cell(ours, unit, digits), peer_name or "—", "**failed**: " + "; ".join(peer_failed),
                     "", target, "**not judged**" if target else ""))
        return
    quotient = ""
    if ratio and peer and median(peer) and ours:
        quotient = f"{median(ours) / median(peer):.2f}×"
    verdict = "" if met is None else ("yes" if met else "**no**")
    rows.append((figure, cell(ours, unit, digits), peer_name or "—",
                 cell(peer, unit, digits) if peer is not None else "—", quotient, target, verdict))


def ratio_met(ours, peer, limit):
    return bool(ours and peer) and median(ours) <= limit * median(peer)


thumbs, ftn = samples("thumbs.quorin"), samples("thumbs.ffmpegthumbnailer")
row("thumbnail strip, ten items, 1080p (wall), driver alone", thumbs, "ms", 0, "ffmpegthumbnailer ×10", ftn,
    "≤ 1.0×", ratio_met(thumbs, ftn, 1.0), failed=failures("thumbs.quorin"))
for encoding in ("veryfast", "ultrafast", "x265", "mpeg-ts", "avi", "matroska-film", "mpeg-ts-ac3", "mpeg-ts-720p-25s",
                 "black-opening", "still-1fps"):
    name = f"window-strip-{encoding}"
    strip, strip_ftn = samples(f"{name}.quorin"), samples(f"{name}.ffmpegthumbnailer")
    row(f"thumbnail strip in the window, clip ({encoding}) playing: Thumbnail chosen → ten pictures", strip,
        "ms", 0, "ffmpegthumbnailer ×10", strip_ftn, "≤ 0.5×", ratio_met(strip, strip_ftn, 0.5),
        failed=failures(f"{name}.quorin"), peer_failed=failures(f"{name}.ffmpegthumbnailer"))
    row(f"pictures the playing clip ({encoding}) lost meanwhile (engine statistics)", samples(f"{name}.lost"), "",
        0, "the same stretch without a strip", samples(f"{name}.lost-without"), ratio=False)
    # What the strip adds to the playing window's memory: while its players decode, and once shown.
    playing = samples(f"{name}.mem-playing")
    row(f"memory of the window playing the clip ({encoding}), peak with the strip made", samples(f"{name}.mem-peak"),
        "MB", 0, "the same window playing, before the strip", playing, ratio=False)
    row(f"memory of the window playing the clip ({encoding}), the strip shown", samples(f"{name}.mem-after"),
        "MB", 0, "the same window playing, before the strip", playing, ratio=False)

snap, snap_vlc, snap_mpv = samples("snapshot.quorin"), samples("snapshot.vlc"), samples("snapshot.mpv")
row("snapshot, 1080p playing (keyframes 10 s apart): chosen → PNG in the folder", snap, "ms", 0, "vlc (Shift+S)",
    snap_vlc, "≤ 1.0× vlc", ratio_met(snap, snap_vlc, 1.0), failed=failures("snapshot.quorin"),
    peer_failed=failures("snapshot.vlc"))
row("snapshot, 1080p playing: the same against mpv", snap, "ms", 0, "mpv (s)", snap_mpv, ratio=True,
    peer_failed=failures("snapshot.mpv"))

preview_failed = failures("preview.quorin")
for key, what in (("preview-first", "first rest, its media still opening"), ("preview", "points not seen before"),
                  ("preview-kept", "points seen before")):
    values = samples(f"{key}.quorin")
    row(f"seek-bar preview, 1080p playing: pointer at rest → picture shown ({what})", values, "ms", 0,
        target="≤ 300 ms, every rest", met=bool(values) and max(values) <= 300, failed=preview_failed)

for key, what in (("start", "a start with the 1080p clip, from the window shown to 1 s played"),
                  ("failed-closed", "an http address on a closed port, then the clip"),
                  ("failed-silent", "an http address on a server that never answers, then the clip"),
                  ("strip-switch", "a switch to another film while the strip is made"),
                  ("thumbnail", "Thumbnail on the playing 1080p clip, to ten pictures"),
                  ("next", "Next in a folder of 10,000 files"),
                  ("edit-menu", "the Edit menu opened in that folder"),
                  ("popup-menu", "the video's menu opened in that folder"),
                  ("mp3-cover", "an MP3 whose embedded cover is 15 MB, to its cover shown"),
                  ("flac-cover-beside", "a FLAC with a 15 MB cover.jpg beside it, to its cover shown"),
                  ("close-strip", "the window closed while the strip is made")):
    values = samples(f"gap-{key}.quorin")
    row(f"main thread's longest stall: {what}", values, "ms", 0, target="≤ 50 ms, every run",
        met=bool(values) and max(values) <= 50, failed=failures(f"gap-{key}.quorin"))

handoff, poll = samples("handoff.quorin"), samples("handoff.poll")
row("hand-off: second start's exit → caption", handoff, "ms", 1, "500 ms poll alone", poll, "≤ 50 ms median",
    bool(handoff) and median(handoff) <= 50)

second, vlc_second = samples("second.quorin"), samples("second.vlc")
row("second start, whole process", second, "ms", 1, "vlc --one-instance", vlc_second, "≤ 0.5×",
    ratio_met(second, vlc_second, 0.5), failed=failures("second.quorin"))

cpu = samples("cpu.quorin")
floor = samples("cpu.floor")


def played(name):
    """Why a player's playback runs do not count: it ended early, or used less than half the CPU
    that decoding alone takes, so it never played."""
    why = failures(f"play.{name}")
    low = [v for v in samples(f"cpu.{name}") if floor and v < 0.5 * median(floor)]
    if low:
        why.append(f"{len(low)} run(s) far below the decoding floor: never played")
    return why


cpu_failed = played("quorin")
peers = {"vlc": samples("cpu.vlc"), "mpv": samples("cpu.mpv"), "vlc --vout=xcb_x11 (same output)": samples("cpu.vlc-x11")}
peers = {name: ([] if played(key) else values)
         for (name, values), key in zip(peers.items(), ("vlc", "mpv", "vlc-x11"))}
cheapest = min((p for p in peers.items() if p[1]), key=lambda p: median(p[1]), default=(None, []))
for name, values in peers.items():
    same_output = name.startswith("vlc --vout")
    judged = name == cheapest[0] or same_output
    row("playback 15 s: CPU", cpu, "s", 2, name, values,
        ("≤ 1.1× cheapest" if name == cheapest[0] else "≤ 1.1× same output") if judged else "",
        ratio_met(cpu, values, 1.1) if judged else None, failed=cpu_failed)
row("playback 15 s: CPU", cpu, "s", 2, "decoding alone (ffmpeg -f null)", floor, "≤ 2.5× floor",
    ratio_met(cpu, floor, 2.5), failed=cpu_failed)


def with_xserver(name):
    """The player's CPU and the X server's during the same run, run by run."""
    return [a + b for a, b in zip(samples(f"cpu.{name}"), samples(f"cpu-x.{name}"))]


cpu_x = with_xserver("quorin")
row("playback 15 s: CPU of the X server", samples("cpu-x.quorin"), "s", 2, "vlc --vout=xcb_x11 (same output)",
    samples("cpu-x.vlc-x11"), failed=cpu_failed)
for name, key in (("vlc", "vlc"), ("mpv", "mpv"), ("vlc --vout=xcb_x11 (same output)", "vlc-x11")):
    row("playback 15 s: CPU, player + X server", cpu_x, "s", 2, name + " + X server",
        [] if played(key) else with_xserver(key), failed=cpu_failed)
row("playback 15 s: CPU, player + X server", cpu_x, "s", 2, "decoding alone (ffmpeg -f null)", floor,
    "≤ 1.5× floor", ratio_met(cpu_x, floor, 1.5), failed=cpu_failed)
row("playback 15 s: CPU, QUORIN_VOUT=gl (engine default: OpenGL on llvmpipe)", samples("cpu.quorin-gl"), "s", 2,
    "decoding alone (ffmpeg -f null)", floor)

mem, vlc_mem = samples("mem.quorin"), samples("mem.vlc")
row("playback 15 s: peak memory", mem, "MB", 0, "vlc", vlc_mem, "≤ 0.7×", ratio_met(mem, vlc_mem, 0.7),
    failed=cpu_failed)
row("playback 15 s: peak memory", mem, "MB", 0, "mpv", samples("mem.mpv"))
row("playback 15 s: peak memory", mem, "MB", 0, "vlc --vout=xcb_x11", samples("mem.vlc-x11"))

start = samples("start.quorin")
start_keys = {"vlc": "vlc", "mpv": "mpv", "vlc --vout=xcb_x11, same video area": "vlc-x11"}
starts = {name: samples(f"start.{key}") for name, key in start_keys.items()}
fastest = min((p for p in starts.items() if p[1] and not failures(f"start.{start_keys[p[0]]}")),
              key=lambda p: median(p[1]), default=(None, []))
for name, values in starts.items():
    same_output = name.startswith("vlc --vout")
    judged = name == fastest[0] or same_output
    # Against the same output the goal is tighter: the difference is all in what quorin does itself.
    bound = 0.8 if same_output else 1.0
    row("start-up: launch → first frame on screen", start, "ms", 0, name, values,
        f"≤ {bound:.1f}× " + ("same output" if same_output else "fastest") if judged else "",
        ratio_met(start, values, bound) if judged else None, failed=failures("start.quorin"),
        peer_failed=failures(f"start.{start_keys[name]}"))

idle = samples("idle.quorin")
row("idle, window open, 30 s: CPU", idle, "s", 3, target="< 0.1 s", met=bool(idle) and median(idle) < 0.1)

header = ("figure", "quorin: median (min–max)", "peer", "peer: median (min–max)", "ratio", "target", "met")
print("| " + " | ".join(header) + " |")
print("|" + "---|" * len(header))
for r in rows:
    print("| " + " | ".join(r) + " |")
print(f"\nruns per figure: {sys.argv[2]} (second start {int(sys.argv[2]) * 4}, hand-off 20 sources, "
      f"playback {sys.argv[3]}, idle 1; the seek-bar preview rests 11 times in each run)")
