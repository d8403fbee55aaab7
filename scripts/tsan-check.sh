#!/usr/bin/env bash
# Reads ThreadSanitizer logs (TSAN_OPTIONS log_path) and fails on every report in which an access
# of ours takes part: the first frame below the sanitizer's own of either access is in src/ or
# tests/. Reports that lie wholly inside the engine or its codecs (reference counts kept with
# atomics the sanitizer cannot see) are listed but pass; tests/tsan.supp removes Qt's beforehand.
#   scripts/tsan-check.sh LOG...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
ours=0
theirs=0
for log in "$@"; do
  [[ -s "$log" ]] || continue
  verdicts=$(awk -v root="$root" '
    /WARNING: ThreadSanitizer/ { inReport = 1; mine = 0; inAccess = 0; next }
    inReport && /^  (Write|Read|Previous|Atomic)/ { inAccess = 1; topSeen = 0; next }
    inReport && inAccess && /^ *#[0-9]+ / {
      if (!topSeen && $0 !~ /libsanitizer|libtsan/) {
        topSeen = 1
        if (index($0, root "/src/") || index($0, root "/tests/")) mine = 1
      }
      next
    }
    inReport && /^$/ { inAccess = 0; next }
    inReport && /^SUMMARY: ThreadSanitizer/ { print (mine ? "ours " : "theirs ") substr($0, 27); inReport = 0 }
  ' "$log")
  while IFS= read -r line; do
    case "$line" in
      ours*) ours=$((ours + 1)); echo "ThreadSanitizer, in our code: ${line#ours } ($log)" >&2 ;;
      theirs*) theirs=$((theirs + 1)) ;;
    esac
  done <<<"$verdicts"
done
echo "ThreadSanitizer: $ours report(s) in our code, $theirs inside the engine's libraries"
[[ $ours -eq 0 ]]
