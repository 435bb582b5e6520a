#!/usr/bin/env bash
# Builds the benchmarks and the program in build/bench, runs them all and
# prints each figure as a ratio against the limit for the same work.
#
#   bench/run.sh            REPETITIONS=9 and RUNS=11 by default
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
repetitions=${REPETITIONS:-9}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDEREMOTE_BENCH=ON >/dev/null
cmake --build "$build" --target slideremote_bench bare_window slideremote
command -v jq >/dev/null || { echo "run.sh: jq is needed" >&2; exit 2; }

printf '\n==== machine\n'
echo "$(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory"

printf '\n==== calls and parsing (Google Benchmark, median of %s repetitions)\n' "$repetitions"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
SLIDEREMOTE_HOST=builtin "$build/bench/slideremote_bench" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json

median() { jq -r --arg name "$1_median" '.benchmarks[] | select(.name == $name) | .real_time' "$json"; }
ratio() {
  local subject=$1 limit=$2 goal=$3 a b
  a=$(median "$subject")
  b=$(median "$limit")
  awk -v s="$subject" -v l="$limit" -v a="$a" -v b="$b" -v g="$goal" 'BEGIN {
    printf "%-20s %9.1f ns / %-24s %9.1f ns = %.2f%s\n", s, a, l, b, a / b, g == "" ? "" : " (goal at most " g ")"
  }'
}
printf '\n==== ratios\n'
ratio LateBoundGetChain HandWrittenGetChain 1.5
ratio LateBoundPut HandWrittenPut 1.5
ratio Button6Click HandWrittenButton6Chain ""
ratio ParseIntegerDecimal FromCharsDecimal 1.5

printf '\n==== start-up\n'
bench/startup.sh "$build/app/slideremote" "$build/bench/bare_window"

printf '\n==== the office host against the same UNO work in python3-uno\n'
if [ -x /usr/lib/libreoffice/program/soffice ] && /usr/bin/python3 -c 'import uno' 2>/dev/null &&
   cmake --build "$build" --target office_click_bench office_start_bench >/dev/null 2>&1; then
  office_json=$(mktemp)
  trap 'rm -f "$json" "$office_json"' EXIT
  "$build/bench/office_click_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$office_json" --benchmark_out_format=json >/dev/null
  uno=$(bench/office_uno_bench.py "$repetitions")
  for name in OfficeAddSlide OfficeRecolour; do
    for slides in 11 150 500; do
      a=$(jq -r --arg n "$name/$slides/iterations:10/real_time_median" \
        '.benchmarks[] | select(.name == $n) | .real_time' "$office_json")
      b=$(awk -v k="$name/$slides" '$1 == k { print $2 }' <<<"$uno")
      awk -v s="$name/$slides" -v a="$a" -v b="$b" 'BEGIN {
        printf "%-20s %8.1f ms / python3-uno %8.1f ms = %.2f (goal at most 1.3)\n", s, a, b, a / b
      }'
    done
  done
  printf '\n==== "Создать окно" with the office, headless\n'
  "$build/bench/office_start_bench" 2>/dev/null | grep '^OfficeStart'
else
  echo "skipped: LibreOffice Impress, python3-uno or the office host's build is missing"
fi
