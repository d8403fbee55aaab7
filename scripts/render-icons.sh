#!/usr/bin/env bash
# Renders the application icon's PNG sizes from packaging/icons/quorin.svg (needs rsvg-convert from
# librsvg2-bin). The PNGs are committed, so that building needs no SVG renderer; run this after
# changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}"
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}/quorin.png" quorin.svg
done
