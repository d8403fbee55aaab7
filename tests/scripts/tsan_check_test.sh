#!/usr/bin/env bash
# scripts/tsan-check.sh against the reports of tiny programs built with ThreadSanitizer here (a
# thread leaked by our code and by a library's, a race on a global), and against made-up logs of the
# other kinds: what must fail fails, what lies wholly inside the engine passes.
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

report "unlock of an unlocked mutex (or by a wrong thread)" "pthread_mutex_unlock <null> (libtsan.so.2+0x4f30b)" \
  "vlc_mutex_unlock <null> (libvlccore.so.9+0x11111)" >"$work/log"
expect pass "mutex misuse inside the engine"

printf 'ThreadSanitizer:DEADLYSIGNAL\n==42==ERROR: ThreadSanitizer: SEGV on unknown address 0x000000000000\n' >"$work/log"
expect fail "the sanitizer's own error report"

: >"$work/log"
expect pass "an empty log"

# sanitized NAME SOURCE [LINK...]: builds a program with ThreadSanitizer, named as our tests are, runs
# it and leaves the reports it printed in $work/log.
sanitized() {
  local name=$1 source=$2
  shift 2
  printf '%s\n' "$source" >"$work/$name.cpp"
  "$cxx" -fsanitize=thread -g -O0 -pthread "$work/$name.cpp" -o "$work/$name" -L"$work" -Wl,-rpath,"$work" "$@"
  rm -f "$work"/report.*
  TSAN_OPTIONS="log_path=$work/report exitcode=0" "$work/$name"
  cat "$work"/report.* >"$work/log" 2>/dev/null || : >"$work/log"
  grep -q 'WARNING: ThreadSanitizer' "$work/log" || { failed=$((failed + 1)); echo "FAIL: $name printed no report"; }
}

# The compiler of the ThreadSanitizer build (the default one), whose runtime is a library of its own.
cxx=$(command -v g++ || command -v clang++)
sanitized tst_tsan_leak '#include <pthread.h>
#include <unistd.h>
void *work(void *) { return nullptr; }
int main() { pthread_t thread; pthread_create(&thread, nullptr, work, nullptr); usleep(100000); return 0; }'
expect fail "a thread our code started and never joined (only its creation stack)"

sanitized tst_tsan_race '#include <pthread.h>
int counter;
void *work(void *) { ++counter; return nullptr; }
int main() { pthread_t thread; pthread_create(&thread, nullptr, work, nullptr); ++counter; pthread_join(thread, nullptr); return counter; }'
expect fail "a race on a global of ours"

# A library not ours leaks its own thread: started there, though our main called it.
printf '%s\n' '#include <pthread.h>
void *engineWork(void *) { return nullptr; }
extern "C" void engineStart() { pthread_t thread; pthread_create(&thread, nullptr, engineWork, nullptr); }' >"$work/engine.cpp"
"$cxx" -fsanitize=thread -g -O0 -pthread -shared -fPIC "$work/engine.cpp" -o "$work/libengine_stand_in.so"
sanitized tst_tsan_engine '#include <unistd.h>
extern "C" void engineStart();
int main() { engineStart(); usleep(100000); return 0; }' -lengine_stand_in
expect pass "a thread leaked by a library that is not ours"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
