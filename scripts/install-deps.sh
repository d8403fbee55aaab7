#!/usr/bin/env bash
# Installs what quorin needs from Debian's packages, skipping what is already there.
#   scripts/install-deps.sh          build and run
#   scripts/install-deps.sh --test   also what the tests need
#   scripts/install-deps.sh --bench  also what bench/run needs (the peer players among it)
set -euo pipefail

# libvlc-bin writes the engine's plugin cache (plugins.dat); libvlc5 only recommends it, and without
# it every engine start opens all of the ~400 plugins (25 times slower).
# qt6-tools-dev and qt6-l10n-tools: lupdate and lrelease (CMake's Qt6LinguistTools) for the built-in
# translations; qt6-translations-l10n: Qt's own, for the standard dialogs' buttons.
packages=(g++ cmake ninja-build lld pkg-config qt6-base-dev qt6-qpa-plugins libx11-dev fonts-dejavu-core
          libvlc-dev libvlc-bin vlc-plugin-base vlc-plugin-video-output libegl-dev libtag1-dev zlib1g-dev
          qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
if [[ "${1:-}" == "--test" ]]; then
  # clang-14 and its runtime libraries (libFuzzer) for scripts/fuzz.sh.
  # file: CPack's dependency scan of the .deb. The portal platform theme: the open dialog's test.
  # yt-dlp: the web-page tests run the real one against a loopback page.
  packages+=(xvfb xauth ffmpeg dbus openbox desktop-file-utils appstream dpkg-dev file libxtst-dev clang-14
             libclang-rt-14-dev qt6-xdgdesktopportal-platformtheme yt-dlp)
fi
if [[ "${1:-}" == "--bench" ]]; then
  # pulseaudio and pulseaudio-utils (parec): bench/sound_start.sh records a null sink of its own.
  packages+=(xvfb ffmpeg dbus hyperfine ffmpegthumbnailer vlc mpv time python3 util-linux xdotool pulseaudio
             pulseaudio-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The engine's plugin cache is written by a package trigger; a trigger that was deferred or failed
# leaves it out, so it is made here when missing.
ensure_plugin_cache() {
  local gen
  for gen in /usr/lib/*/vlc/vlc-cache-gen; do
    [[ -x "$gen" && ! -s "$(dirname "$gen")/plugins/plugins.dat" ]] || continue
    if [[ $(id -u) -eq 0 ]]; then
      "$gen" "$(dirname "$gen")/plugins"
    else
      echo "quorin: the engine's plugin cache is missing; make it with: sudo $gen $(dirname "$gen")/plugins" >&2
    fi
  done
}
[[ ${#missing[@]} -eq 0 ]] && { ensure_plugin_cache; exit 0; }

if [[ $(id -u) -ne 0 ]]; then
  echo "quorin needs these packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
ensure_plugin_cache
