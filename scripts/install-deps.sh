#!/usr/bin/env bash
# Installs what quorin needs from Debian's packages, skipping what is already there.
#   scripts/install-deps.sh          build and run
#   scripts/install-deps.sh --test   also what the tests need
#   scripts/install-deps.sh --bench  also what bench/run needs (the peer players among it)
set -euo pipefail

packages=(g++ cmake ninja-build lld pkg-config qt6-base-dev qt6-qpa-plugins libx11-dev fonts-dejavu-core
          libvlc-dev vlc-plugin-base vlc-plugin-video-output libegl-dev)
if [[ "${1:-}" == "--test" ]]; then
  # clang-14 and its runtime libraries (libFuzzer) for scripts/fuzz.sh.
  packages+=(xvfb xauth ffmpeg dbus openbox desktop-file-utils appstream dpkg-dev libxtst-dev clang-14
             libclang-rt-14-dev)
fi
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(xvfb ffmpeg dbus hyperfine ffmpegthumbnailer vlc mpv time python3 util-linux xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "quorin needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
