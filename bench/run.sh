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
