#!/usr/bin/env bash
# Reads ThreadSanitizer logs (TSAN_OPTIONS log_path) and judges every report in them, whatever its
# kind (data race, lock-order inversion, thread leak, mutex misuse, use after free...):
# - a report fails when any frame of any of its stacks is ours: a source file under src/ or tests/,
#   or code compiled into one of our programs (a std:: or Qt template instantiated by our code
#   counts as ours), with one exception: the stack that says where a thread was started. Every
#   engine thread goes back to a play or stop of ours, so that stack alone would make every report
#   inside the engine "ours"; a report whose only frames of ours are there is listed as the
#   engine's own. A thread leak has no other stack: it is ours when the code that started the
#   thread is (its first frame past the thread libraries: std::thread, QThread, pthread_create);
# - a report wholly inside the engine or Qt is listed and passes (tests/tsan.supp removes Qt's own
#   beforehand);
# - the sanitizer's own errors (ERROR:, FATAL:, CHECK failed: a crash or a broken run) always fail.
#   scripts/tsan-check.sh LOG...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ours=0
theirs=0
broken=0
for log in "$@"; do
  [[ -s "$log" ]] || continue
  verdicts=$(awk -v root="$root" '
    function mine(line) {
      return index(line, root "/src/") || index(line, root "/tests/") \
        || line ~ /\((tst_[A-Za-z0-9_]+|quorin[A-Za-z0-9_-]*)\+0x[0-9a-f]+\)/
    }
    /ERROR: ThreadSanitizer|FATAL: ThreadSanitizer|ThreadSanitizer: CHECK failed|ThreadSanitizer:DEADLYSIGNAL/ {
      print "broken " $0; next
    }
    # Frames of the libraries that start threads for whoever asks: the starter is further down.
    function starter(line) {
      return line !~ /\((libtsan|libstdc\+\+|libQt6Core|libc|libpthread)[^ ]*\+0x[0-9a-f]+\)/ \
        && line !~ /^ *#[0-9]+ (pthread_create|__interceptor_pthread_create) /
    }
    /WARNING: ThreadSanitizer:/ {
      inReport = 1; isMine = 0; creation = 0; leak = ($0 ~ /ThreadSanitizer: thread leak/); starterSeen = 0
      next
    }
    !inReport { next }
    /^SUMMARY: ThreadSanitizer/ { print (isMine ? "ours " : "theirs ") substr($0, 27); inReport = 0; next }
    /^ *#[0-9]+ / {
      if (!creation && mine($0)) isMine = 1
      if (creation && leak && !starterSeen && starter($0)) { starterSeen = 1; if (mine($0)) isMine = 1 }
      next
    }
    /^  [A-Za-z]/ { creation = ($0 ~ /created by .* at:$/) ; next }
  ' "$log")
  while IFS= read -r line; do
    case "$line" in
      ours*) ours=$((ours + 1)); echo "ThreadSanitizer, in our code: ${line#ours } ($log)" >&2 ;;
      theirs*) theirs=$((theirs + 1)); echo "ThreadSanitizer, inside the engine or Qt (passed): ${line#theirs }" ;;
      broken*) broken=$((broken + 1)); echo "ThreadSanitizer failed: ${line#broken } ($log)" >&2 ;;
    esac
  done <<<"$verdicts"
done
echo "ThreadSanitizer: $ours report(s) in our code, $theirs inside the engine's libraries, $broken error(s) of the sanitizer"
[[ $ours -eq 0 && $broken -eq 0 ]]
