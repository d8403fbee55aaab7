#!/usr/bin/env bash
# scripts/tsan-check.sh against made-up logs of each kind of report: what must fail fails, what lies
# wholly inside the engine passes.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/tsan-check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# report KIND FRAMES...: one report whose access stack holds FRAMES (one "#n" line each).
report() {
  local kind=$1
  shift
  echo "=================="
  echo "WARNING: ThreadSanitizer: $kind (pid=42)"
  echo "  Write of size 8 at 0x7b0400000010 by thread T3:"
  local n=0
  for frame in "$@"; do echo "    #$n $frame"; n=$((n + 1)); done
  echo ""
  echo "  Thread T3 (tid=45, running) created by main thread at:"
  echo "    #0 pthread_create <null> (libtsan.so.2+0x5f0d6)"
  echo "    #1 vlc_clone <null> (libvlccore.so.9+0x7a1b2)"
  echo "    #2 TFmxPasLibVlcPlayer::Play(QString const&) $root/src/engine/FmxPasLibVlcPlayer.cpp:120 (tst_player+0x4d2e1)"
  echo ""
  echo "SUMMARY: ThreadSanitizer: $kind in somewhere"
  echo "=================="
}

# expect STATUS NAME: runs the check on $work/log and compares its exit status.
expect() {
  local want=$1 name=$2 got=0
  "$check" "$work/log" >/dev/null 2>&1 || got=$?
  if { [[ $want == pass ]] && [[ $got -eq 0 ]]; } || { [[ $want == fail ]] && [[ $got -ne 0 ]]; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $name: expected $want, exit status $got"
  fi
}

engine="decoder_Push <null> (libvlccore.so.9+0x5e2a1)"
report "data race" "$engine" "DecoderThread <null> (libvlccore.so.9+0x5e9a0)" >"$work/log"
expect pass "a race wholly inside the engine, its thread started by our play"

report "data race" "std::__shared_count<>::_M_release() /usr/include/c++/12/bits/shared_ptr_base.h:346 (tst_player+0x51234)" \
  "$engine" >"$work/log"
expect fail "a race whose first frame is a std:: template compiled into our test"

report "data race" "QString::operator=(QString const&) <null> (libQt6Core.so.6+0x1a2b3)" \
  "TFmxPasLibVlcPlayer::onEvent(libvlc_event_t const*) $root/src/engine/FmxPasLibVlcPlayer.cpp:300 (libquorin.so+0x100)" \
  "$engine" >"$work/log"
expect fail "a race through a Qt type, our frame further down"

report "lock-order-inversion (potential deadlock)" "pthread_mutex_lock <null> (libtsan.so.2+0x4f30b)" \
  "quorin::PlayerCommandLane::post() $root/src/engine/PlayerCommandLane.cpp:30 (tst_player+0x61111)" >"$work/log"
expect fail "a lock-order inversion of ours"

report "thread leak" "pthread_create <null> (libtsan.so.2+0x5f0d6)" \
  "quorin::ThumbnailRun::start() $root/src/thumbnails/ThumbnailRun.cpp:50 (tst_thumbnailrun+0x7000)" >"$work/log"
expect fail "a thread of ours left running"

report "unlock of an unlocked mutex (or by a wrong thread)" "pthread_mutex_unlock <null> (libtsan.so.2+0x4f30b)" \
  "vlc_mutex_unlock <null> (libvlccore.so.9+0x11111)" >"$work/log"
expect pass "mutex misuse inside the engine"

printf 'ThreadSanitizer:DEADLYSIGNAL\n==42==ERROR: ThreadSanitizer: SEGV on unknown address 0x000000000000\n' >"$work/log"
expect fail "the sanitizer's own error report"

: >"$work/log"
expect pass "an empty log"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
