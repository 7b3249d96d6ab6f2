#!/usr/bin/env python3
"""Sets the pages of a whole-list scroll against the timer samples of the scrolling thread.

While the scrolling thread runs, a `perf record -e cpu-clock -c 500000` sample is taken every
0.5 ms of it by a timer interrupt of its own processor. On a machine that runs that processor
without pause the samples come 0.5 ms apart; when the hypervisor stops the virtual processor, or
runs it only part of the time, the interrupts come late and the gaps between samples grow. The
thread's clock counts that time as its own, so a page caught there looks like a page of slow work.

    timer_samples.py PAGES_CSV PERF_SCRIPT_OUTPUT

PAGES_CSV is written by `startup_probe app FOLDER --scroll --pages-csv=FILE`; PERF_SCRIPT_OUTPUT
by `perf script -F time` over a `perf record -e cpu-clock -c 500000 -k CLOCK_MONOTONIC -t PID` of
the same run (see run_scroll_with_timer_samples.sh). Pages in which the thread blocked or was
preempted are set apart: their gaps are times off the processor, not late interrupts.
"""
import bisect
import csv
import re
import sys

PERIOD_MS = 0.5
LATE_MS = 2 * PERIOD_MS  # a gap longer than two periods: an interrupt came late
FRAME_MS = 16.0


def sample_times(path):
    times = []
    pattern = re.compile(r"(\d+\.\d+):")
    with open(path) as lines:
        for line in lines:
            found = pattern.search(line)
            if found:
                times.append(float(found.group(1)) * 1e3)
    times.sort()
    return times


def gaps_over(times, start, end):
    """The gaps between the samples that bound [start, end] and every sample inside it."""
    first = bisect.bisect_left(times, start)
    last = bisect.bisect_right(times, end)
    edges = times[max(first - 1, 0):min(last + 1, len(times))]
    return [later - earlier for earlier, later in zip(edges, edges[1:])]


def summary(label, pages):
    if not pages:
        print(f"{label}: none")
        return
    times = sorted(float(page["ms"]) for page in pages)
    slow = sum(1 for ms in times if ms >= FRAME_MS)
    print(f"{label}: {len(times)} pages, median {times[len(times) // 2]:.2f} ms, "
          f"99.9th percentile {times[int(len(times) * 0.999)]:.2f} ms, slowest {times[-1]:.2f} ms, "
          f"{slow} of {FRAME_MS:.0f} ms or more")


def main(pages_path, samples_path):
    times = sample_times(samples_path)
    with open(pages_path) as rows:
        pages = list(csv.DictReader(rows))
    on_time, late, off_processor = [], [], []
    for page in pages:
        start = float(page["started_at_ms"])
        gaps = gaps_over(times, start, start + float(page["ms"]))
        page["largest_gap"] = max(gaps, default=0.0)
        page["late_gaps"] = sum(1 for gap in gaps if gap > LATE_MS)
        page["gaps"] = len(gaps)
        if int(page["blocked"]) or int(page["preempted"]):
            off_processor.append(page)
        elif page["largest_gap"] > LATE_MS:
            late.append(page)
        else:
            on_time.append(page)
    all_gaps = sorted(later - earlier for earlier, later in zip(times, times[1:]))
    print(f"{len(times)} timer samples of the scrolling thread; gaps median "
          f"{all_gaps[len(all_gaps) // 2]:.3f} ms, 99.9th percentile "
          f"{all_gaps[int(len(all_gaps) * 0.999)]:.3f} ms, largest {all_gaps[-1]:.3f} ms")
    summary("timer on time throughout (no gap over 1 ms)", on_time)
    summary("a timer interrupt came late", late)
    summary("the thread blocked or was preempted", off_processor)
    for page in pages:
        if float(page["ms"]) >= FRAME_MS:
            print(f"  page {page['page']}: {float(page['ms']):.2f} ms, {page['late_gaps']} of "
                  f"{page['gaps']} gaps between samples over {LATE_MS:.0f} ms, the largest "
                  f"{page['largest_gap']:.2f} ms; blocked {page['blocked']}, preempted "
                  f"{page['preempted']}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
