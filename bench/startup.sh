#!/usr/bin/env bash
# Start-up of the real program until its window is shown, and its peak
# memory, against a bare Qt program showing the same fourteen widgets.
# Both run under one Xvfb; "shown" is seen from outside, when the X server
# reports the window titled Form1 as viewable. Prints the medians of RUNS
# runs of each (interleaved, after one warm-up run each) and the ratios.
#
#   bench/startup.sh [slideremote] [bare_window]      RUNS=11 by default
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/bench/app/slideremote}
bare=${2:-$here/../build/bench/bench/bare_window}
runs=${RUNS:-11}

for tool in Xvfb xwininfo /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is needed" >&2; exit 2; }
done
for binary in "$program" "$bare"; do
  [ -x "$binary" ] || { echo "startup.sh: $binary is not built" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER

# One run: prints "<milliseconds to window shown> <peak resident KiB>".
measure() {
  local binary=$1 memory=$work/memory start now pid
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$memory" "$binary" >/dev/null 2>&1 &
  pid=$!
  until xwininfo -name Form1 2>/dev/null | grep -q IsViewable; do
    if ! kill -0 "$pid" 2>/dev/null; then echo "startup.sh: $binary ended before its window showed" >&2; exit 1; fi
  done
  now=$(date +%s%N)
  # The program is time's one child; time itself would die of the signal
  # without reporting, so the program gets it.
  kill -TERM "$(pgrep -P "$pid")"
  wait "$pid" || true
  # Gone for good before the next run looks for its window.
  while xwininfo -name Form1 >/dev/null 2>&1; do sleep 0.01; done
  echo "$(((now - start) / 1000000)) $(tail -n 1 "$memory")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure "$program" >/dev/null
measure "$bare" >/dev/null
: >"$work/program" >"$work/bare"
for _ in $(seq "$runs"); do
  measure "$program" >>"$work/program"
  measure "$bare" >>"$work/bare"
done

program_ms=$(cut -d' ' -f1 "$work/program" | median)
program_kib=$(cut -d' ' -f2 "$work/program" | median)
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare" | median)

echo "start-up to window shown, median of $runs runs (ms): slideremote $program_ms, bare Qt window $bare_ms"
echo "peak resident memory, median of $runs runs (KiB): slideremote $program_kib, bare Qt window $bare_kib"
awk -v a="$program_ms" -v b="$bare_ms" -v c="$program_kib" -v d="$bare_kib" 'BEGIN {
  printf "ratio start-up time: %.2f (goal at most 1.15)\n", a / b
  printf "ratio peak memory:   %.2f (goal at most 1.10)\n", c / d
}'
