#!/usr/bin/env python3
"""A peer's snapshot as a user meets it: the player plays the clip, its snapshot key is pressed
five times (XTest, through xdotool), a second and a bit apart, and the clock runs from each press
to the complete PNG in its snapshot folder. Prints one line per snapshot: "snapshot MS".
  snapshot_peer.py vlc|mpv FOLDER COMMAND...   (COMMAND starts the player on the clip)"""
import os, subprocess, sys, time

peer, folder, command = sys.argv[1], sys.argv[2], sys.argv[3:]
key = {"vlc": "shift+s", "mpv": "s"}[peer]
os.makedirs(folder, exist_ok=True)
player = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def complete_pngs():
    names = set()
    for name in os.listdir(folder):
        if not name.endswith(".png"):
            continue
        try:
            with open(os.path.join(folder, name), "rb") as f:
                f.seek(-12, os.SEEK_END)
                if f.read().endswith(b"IEND\xaeB`\x82"):
                    names.add(name)
        except OSError:
            pass
    return names


try:
    window = None
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(player.pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[-1]
            break
        time.sleep(0.1)
    if not window:
        sys.exit("the player shows no window")
    time.sleep(4)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    for press in range(5):
        time.sleep(1.0 + 0.37 * press)
        before = complete_pngs()
        start = time.monotonic()
        subprocess.run(["xdotool", "key", key], check=True)
        deadline = start + 10
        while not (complete_pngs() - before):
            if time.monotonic() > deadline:
                sys.exit("no snapshot came")
            time.sleep(0.002)
        print(f"snapshot {(time.monotonic() - start) * 1000:.1f}", flush=True)
finally:
    player.terminate()
    player.wait()
