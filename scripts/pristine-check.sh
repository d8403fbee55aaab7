#!/usr/bin/env bash
# Runs the README's two commands the way a newcomer meets them: in a minimal Debian 12 root
# (debootstrap's minbase, the shape of a container image) that holds nothing but a clone of this
# repository's committed HEAD. A package that the install step forgets to name fails here, even on
# a machine that has it installed from earlier work. Needs root and debootstrap.
#   scripts/pristine-check.sh [--root DIR] [--keep] [COMMAND...]
# Without a COMMAND it runs `./run.sh --version` first (install, build and start the player, which
# prints its version without a display), then `./test.sh` in the same root; with one, only that.
# The root is made anew at DIR (default /var/tmp/quorin-pristine) and removed afterwards unless
# --keep is given; the command runs in /src inside it with CI=true, like CI's own run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
root=/var/tmp/quorin-pristine
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --root) root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) break ;;
  esac
done
[[ $(id -u) -eq 0 ]] || { echo "pristine-check: needs root (debootstrap and chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "pristine-check: apt-get install debootstrap" >&2; exit 1; }

# The mirror that apt already uses on this machine, from either form of its sources.
mirror=$(sed -n -e 's/^URIs: *\([^ ]*\).*/\1/p' -e 's/^deb  *\(\[[^]]*\] *\)\{0,1\}\([^ ]*\) .*/\2/p' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
  | grep -v security | head -n 1 || true)
[[ -n "$mirror" ]] || { echo "pristine-check: no Debian mirror found in apt's sources" >&2; exit 1; }

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  [[ $keep -eq 1 ]] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT

rm -rf --one-file-system "$root"
start=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
# The same sources as this machine (updates and security included), and its resolver.
if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then rm -f "$root/etc/apt/sources.list"; fi
cp /etc/apt/sources.list "$root/etc/apt/sources.list" 2>/dev/null || true
cp -r /etc/apt/sources.list.d/. "$root/etc/apt/sources.list.d/" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "pristine-check: root made in $(($(date +%s) - start)) s at $root"

git clone -q --no-hardlinks "$here" "$root/src"
for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
mounted+=("$root/dev/shm")

# Each command in the root as CI runs: a clean environment, CI=true, no terminal.
run_in_root() {
  local began=$(date +%s) status=0
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 CI=true TERM=dumb /bin/bash -c 'cd /src && "$@"' pristine "$@" </dev/null || status=$?
  echo "pristine-check: '$*' ended with $status after $(($(date +%s) - began)) s"
  return "$status"
}

if [[ $# -gt 0 ]]; then
  run_in_root "$@"
else
  run_in_root ./run.sh --version
  run_in_root ./test.sh
fi
