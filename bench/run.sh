#!/usr/bin/env bash
# Builds the benchmarks and the program in build/bench, runs them all and
# prints each figure as a ratio against the limit for the same work.
#
#   bench/run.sh     REPETITIONS=15 (calls and parsing), SCALE_REPETITIONS=5
#                    (the built-in host as it grows), OFFICE_REPETITIONS=5 (the
#                    office host, where it is installed) and RUNS=15 (start-up);
#                    SLIDES=11,1000,10000,100000 and PRESENTATIONS=100,1000,3000,
#                    the sizes of the built-in host, and OFFICE_SLIDES=11,1000,3000
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/bench
repetitions=${REPETITIONS:-15}
scale_repetitions=${SCALE_REPETITIONS:-5}
office_repetitions=${OFFICE_REPETITIONS:-5}
export RUNS=${RUNS:-15}
slides=${SLIDES:-11,1000,10000,100000}
presentations=${PRESENTATIONS:-100,1000,3000}
office_slides=${OFFICE_SLIDES:-11,1000,3000}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDEREMOTE_BENCH=ON >/dev/null
cmake --build "$build" --target slideremote_bench host_scale_bench bare_window slideremote
for tool in jq xvfb-run; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed" >&2; exit 2; }
done

printf '\n==== machine\n'
echo "$(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "$(awk '/MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) memory, load $(cut -d' ' -f1-3 /proc/loadavg)"

# One processor for each benchmark run, where taskset is there: a benchmark
# moved between processors in the middle of a repetition is measured again
# from cold caches.
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(($(nproc) - 1))")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
json=$work/calls.json
scale=$work/scale.json

printf '\n==== calls and parsing (Google Benchmark, median of %s repetitions)\n' "$repetitions"
"${pin[@]}" "$build/bench/slideremote_bench" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json

printf '\n==== the built-in host as it grows (median of %s repetitions, under Xvfb)\n' "$scale_repetitions"
# HOME is the build's own, so the host's window leaves nothing in the user's.
mkdir -p "$build/home"
HOME=$PWD/$build/home xvfb-run -a -s "-screen 0 1280x1024x24" "${pin[@]}" "$build/bench/host_scale_bench" \
  --slides="$slides" --presentations="$presentations" \
  --benchmark_repetitions="$scale_repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$scale" --benchmark_out_format=json

median() { jq -r --arg name "$1_median" '.benchmarks[] | select(.name == $name) | .real_time' "$json"; }
ratio() {
  local subject=$1 limit=$2 goal=$3 a b
  a=$(median "$subject")
  b=$(median "$limit")
  awk -v s="$subject" -v l="$limit" -v a="$a" -v b="$b" -v g="$goal" 'BEGIN {
    printf "%-20s %9.1f ns / %-24s %9.1f ns = %.2f%s\n", s, a, l, b, a / b, g == "" ? "" : " (goal at most " g ")"
  }'
}
# The median of one benchmark of the host as it grows, in microseconds: work slides presentations shown.
scale_median() {
  jq -r --arg prefix "$1/slides:$2/presentations:$3/shown:$4/" \
    '.benchmarks[] | select((.run_name | startswith($prefix)) and .aggregate_name == "median")
     | .real_time * (if .time_unit == "ms" then 1000 elif .time_unit == "ns" then 0.001 else 1 end)' "$scale"
}
scale_ratio() {
  local label=$1 work=$2 slides=$3 presentations=$4 shown=$5 baseSlides=$6 basePresentations=$7 goal=$8 a b
  a=$(scale_median "$work" "$slides" "$presentations" "$shown")
  b=$(scale_median "$work" "$baseSlides" "$basePresentations" "$shown")
  awk -v s="$label" -v a="$a" -v b="$b" -v g="$goal" 'BEGIN {
    printf "%9.2f us / %9.2f us = %.2f (goal at most %s)  %s\n", a, b, a / b, g, s
  }'
}

printf '\n==== ratios\n'
ratio LateBoundGetChain HandWrittenGetChain 1.3
ratio LateBoundPut HandWrittenPut 1.5
ratio Button6Click HandWrittenButton6Chain ""
ratio ParseIntegerDecimal FromCharsDecimal 1.1
# The largest sizes asked for, and 10,000 slides and 1,000 presentations where asked for.
most_slides=${slides##*,}
most_presentations=${presentations##*,}
has() { [[ ",$1," == *",$2,"* ]]; }
for n in 10000 "$most_slides"; do
  has "$slides" "$n" || continue
  scale_ratio "\"Изменить слайды\", last 11 of $n slides vs 11, hidden" RecolourClick "$n" 1 0 11 1 1.5
  scale_ratio "\"Добавить слайд\" at $n slides vs 11, hidden" AddSlideClick "$n" 1 0 11 1 \
    "$([ "$n" -ge 100000 ] && echo 1.2 || echo 1.5)"
  [ "$n" = "$most_slides" ] && break
done
for n in 1000 "$most_presentations"; do
  has "$presentations" "$n" || continue
  scale_ratio "\"Изменить слайды\", $n presentations vs 1, shown" RecolourClick 11 "$n" 1 11 1 1.5
  scale_ratio "\"Добавить слайд\", $n presentations vs 1, shown" AddSlideClick 11 "$n" 1 11 1 1.5
  [ "$n" = "$most_presentations" ] && break
done
scale_ratio "window repaint at $most_slides slides vs 11" Repaint "$most_slides" 1 1 11 1 1.5
scale_ratio "window one-row scroll at $most_slides slides vs 11" ScrollOneRow "$most_slides" 1 1 11 1 1.5
for work in Open Close Switch; do
  has "$presentations" 100 || break
  scale_ratio "${work,,} a presentation, shown: at $most_presentations vs at 100, per presentation" \
    "${work}Presentations" 0 "$most_presentations" 1 0 100 1.5
done

printf '\n==== the built-in host: cost against size (median, microseconds)\n'
columns=()
for n in ${slides//,/ }; do columns+=("$n 1"); done
for n in ${presentations//,/ }; do columns+=("11 $n"); done
for column in "${columns[@]}"; do
  if [ "${column#* }" = 1 ]; then printf '%10s ' "${column% *} s."; else printf '%10s ' "${column#* } p."; fi
done
printf '    (slides; presentations of 11 slides)\n'
row() {
  local label=$1 work=$2 shown=$3
  for column in "${columns[@]}"; do
    # shellcheck disable=SC2086
    printf '%10.2f ' "$(scale_median "$work" ${column% *} ${column#* } "$shown")"
  done
  printf '    %s\n' "$label"
}
row '"Изменить слайды", window hidden' RecolourClick 0
row '"Изменить слайды", window shown' RecolourClick 1
row '"Добавить слайд", window hidden' AddSlideClick 0
row '"Добавить слайд", window shown' AddSlideClick 1
row 'window repaint' Repaint 1
row 'window one-row scroll' ScrollOneRow 1

printf '\n==== the built-in host: per presentation (median, microseconds)\n'
IFS=, read -ra counts <<<"1,$presentations"
for count in "${counts[@]}"; do printf '%10s ' "$count"; done
printf '    (presentations)\n'
per_presentation() {
  local label=$1 work=$2 shown=$3 value
  for count in "${counts[@]}"; do
    value=$(scale_median "$work" 0 "$count" "$shown")
    if [ -n "$value" ]; then printf '%10.2f ' "$value"; else printf '%10s ' "-"; fi
  done
  printf '    %s\n' "$label"
}
per_presentation 'opening, window hidden' OpenPresentations 0
per_presentation 'opening, window shown' OpenPresentations 1
per_presentation 'closing the active one, window hidden' ClosePresentations 0
per_presentation 'closing the active one, window shown' ClosePresentations 1
per_presentation 'switching with the arrow keys, shown' SwitchPresentations 1

printf '\n==== start-up\n'
bench/startup.sh "$build/app/slideremote" "$build/bench/bare_window"

printf '\n==== the office host against the same UNO work by hand, taking turns (%s repetitions)\n' \
  "$office_repetitions"
if [ -x /usr/lib/libreoffice/program/soffice ] && /usr/bin/python3 -c 'import uno' 2>/dev/null &&
   cmake --build "$build" --target office_click_bench office_start_bench >/dev/null 2>&1; then
  echo '(peers: "locked", python3-uno with the controllers locked; "macro", a Basic macro in the office;' \
    '"user", a first script, a reference only)'
  /usr/bin/python3 bench/office_compare.py "$build/bench/office_click_bench" "$office_repetitions" "$office_slides" \
    2>/dev/null
  xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/office_compare.py --shown \
    "$build/bench/office_click_bench" "$office_repetitions" "$office_slides" 2>/dev/null
  printf '\n==== "Создать окно" with the office, headless\n'
  "$build/bench/office_start_bench" 2>/dev/null | grep '^OfficeStart'
else
  echo "skipped: LibreOffice Impress, python3-uno or the office host's build is missing"
fi
