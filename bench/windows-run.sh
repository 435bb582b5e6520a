#!/usr/bin/env bash
# Builds the Windows benchmarks in the windows-cross build and runs them under
# Wine, in a fresh prefix with an Xvfb display of its own, on the release
# copies of the executables (stripped, as the installer carries them). Prints
# each figure as a ratio against its floor, measured in the same run:
#  - one late-bound get (GetIDsOfNames + Invoke) on slideremote-host.exe vs
#    on bench/windows/BareServer.cpp's bare LocalServer32 (wine_call_bench);
#  - slideremote.exe's start-up until Form1 is shown, and its peak memory, vs
#    bench/windows/BareWindow.cpp's bare window (wine_startup_bench); then
#    again vs the same window after CoInitialize, which the program must do
#    at start (a second reference, the goal stays the bare window's);
#  - the built-in host's window as its presentation grows (repaints, a slide
#    added, slides recoloured, a resize step, the first show) and as its
#    presentations grow (switching, opening), against the same work at 11
#    slides and 2 presentations; then, at 11 slides, a resize step and the
#    first show against a bare window of the same size, and our share of a
#    resize step against the same on bare children (wine_window_bench, in
#    its own process).
#
#   bench/windows-run.sh [BUILD_DIR]     build/windows unless given;
#                                        REPETITIONS=15 of CALLS=2000 calls,
#                                        RUNS=25 start-ups of each program,
#                                        WINDOW_REPETITIONS=5 of the window's figures
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=${1:-build/windows}
repetitions=${REPETITIONS:-15}
calls=${CALLS:-2000}
runs=${RUNS:-25}
window_repetitions=${WINDOW_REPETITIONS:-$((repetitions < 5 ? repetitions : 5))}

[ -f "$build/CMakeCache.txt" ] || cmake --preset windows-cross >/dev/null
cmake --build "$build" --target slideremote slideremote-host bare_window bare_com_window bare_server \
  wine_call_bench wine_startup_bench wine_window_bench >/dev/null
build=$(cd "$build" && pwd)
release=$build/release
floors=$build/bench/windows/release
drivers=$build/bench/windows

. "$here/tools/wine-env"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

prefix=$build/wine/prefix-bench
trap '"$here/tools/wine-gui-stop" "$prefix"' EXIT
"$here/tools/wine-gui-start" "$prefix" >/dev/null
run() { "$here/tools/wine-gui-run" "$prefix" "$@"; }

printf '\n==== machine\n'
echo "$(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); $(run cmd.exe /c ver 2>/dev/null | tr -d '\r' | grep -v '^$' || true)," \
  "$("$wine" --version)"

# Both servers by their release copies' paths: the host by its own
# registration (for the current user; under Wine, whose view of the classes
# leaves the user's out, in the view too), the bare server by hand in the view.
run "$(winpath "$release/slideremote-host.exe")" /RegServer
run reg add 'HKCR\CLSID\{C279DB08-C996-499C-B960-2CE985895F4A}\LocalServer32' /ve \
  /d "$(winpath "$floors/bare_server.exe")" /f >/dev/null

# Each driver's output goes through a file of its own: the servers that COM
# starts for it inherit its standard handles and may outlive it a while.
report() { tr -d '\r' <"$1"; }

printf '\n==== one late-bound call, out of process\n'
output=$prefix.calls
run "$drivers/wine_call_bench.exe" "$repetitions" "$calls" >"$output" 2>&1 || { report "$output"; exit 1; }
report "$output"

printf '\n==== start-up and peak memory\n'
output=$prefix.startup
run "$drivers/wine_startup_bench.exe" "$runs" "$(winpath "$release/slideremote.exe")" \
  "$(winpath "$floors/bare_window.exe")" >"$output" 2>&1 || { report "$output"; exit 1; }
report "$output"

printf '\n==== start-up and peak memory, against the bare window with COM opened\n'
output=$prefix.startup-com
run "$drivers/wine_startup_bench.exe" "$runs" "$(winpath "$release/slideremote.exe")" \
  "$(winpath "$floors/bare_com_window.exe")" "bare window with COM" >"$output" 2>&1 || { report "$output"; exit 1; }
report "$output"

printf '\n==== the built-in host'"'"'s window against size\n'
output=$prefix.window
run "$drivers/wine_window_bench.exe" "$window_repetitions" >"$output" 2>&1 || { report "$output"; exit 1; }
report "$output"
