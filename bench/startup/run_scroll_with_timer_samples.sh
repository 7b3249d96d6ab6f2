#!/bin/bash
# Scrolls the whole list of a journal while perf samples the scrolling thread every 0.5 ms of its
# processor, then sets each page against those samples (timer_samples.py says how to read them).
#   run_scroll_with_timer_samples.sh PROBE FOLDER OUTPUT_FOLDER
# Needs perf (Debian: linux-perf) and the right to record the probe (root, or
# kernel.perf_event_paranoid at 1 or less).
set -euo pipefail
probe=$1
journal=$2
out=$3
mkdir -p "$out"
"$probe" app "$journal" --scroll --watch-machine --pages-csv="$out/pages.csv" \
    > "$out/probe.txt" 2>&1 &
probe_pid=$!
# The scroll starts after the first screen and the places of the whole list, seconds later.
sleep 0.5
perf record -q -e cpu-clock -c 500000 -k CLOCK_MONOTONIC -t "$probe_pid" \
    -o "$out/perf.data" > "$out/perf-record.txt" 2>&1 &
perf_pid=$!
wait "$probe_pid"
kill -INT "$perf_pid"
wait "$perf_pid" || true
perf script -i "$out/perf.data" -F time > "$out/samples.txt" 2> /dev/null
grep -E "^(first cards|scrolled|[0-9]+ pages|the |a timer|  page)" "$out/probe.txt"
python3 "$(dirname "$0")/timer_samples.py" "$out/pages.csv" "$out/samples.txt"
