#!/usr/bin/env python3
"""Times Calculate and compaction against grep and wc on generated logs, side by side.

Each command runs as its own process on the same file, in the page cache; the figures are medians
of several runs, with the peak resident memory of each run taken from the kernel (wait4)."""

import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

SIZES = {"1MiB": 1 << 20, "100MiB": 100 << 20, "1GiB": 1 << 30}
MARKERS_UTF8 = ["接続が確立しました。", "接続を確立しました。", "ｾｯｼｮﾝの統計", "セッションの統計"]


RSS_FILE = os.path.join("/tmp", f"dialtally-bench-rss-{os.getpid()}")


def run(argv, stdout, env=None):
    """Wall seconds of one run, and the peak RSS in KiB that our tool reports of itself."""
    env = dict(env or os.environ, BENCH_RSS_FILE=RSS_FILE)
    if os.path.exists(RSS_FILE):
        os.unlink(RSS_FILE)
    start = time.perf_counter()
    status = subprocess.run(argv, stdout=stdout, stderr=subprocess.DEVNULL, env=env).returncode
    elapsed = time.perf_counter() - start
    if status not in (0, 1):  # grep -c exits 1 on no match
        sys.exit(f"failed ({status}): {' '.join(argv)}")
    rss = int(open(RSS_FILE).read()) if os.path.exists(RSS_FILE) else 0
    return elapsed, rss


def measure(argv, runs, out_path, prepare=None, env=None):
    """Median seconds and peak RSS; stdout goes to a real file, since GNU grep stops at the first
    match when it sees that its output is /dev/null."""
    times, peaks = [], []
    for _ in range(runs):
        if prepare:
            prepare()
        with open(out_path, "wb") as out:
            t, rss = run(argv, out, env)
        times.append(t)
        peaks.append(rss)
    return statistics.median(times), max(peaks)


def output_of(argv):
    return subprocess.run(argv, check=True, capture_output=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="build directory with bench/ tools")
    parser.add_argument("--data", required=True, help="where the generated logs are kept")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("sizes", nargs="*", default=list(SIZES))
    args = parser.parse_args()

    tool = os.path.join(args.build, "bench", "bench_tool")
    make_log = os.path.join(args.build, "bench", "make_log")
    os.makedirs(args.data, exist_ok=True)
    markers = os.path.join(args.data, "markers.sjis")
    with open(markers, "wb") as f:
        f.write("\n".join(MARKERS_UTF8).encode("cp932") + b"\n")
    cenv = dict(os.environ, LC_ALL="C")

    rows = []
    for name in args.sizes:
        log = os.path.join(args.data, f"log-{name}.txt")
        if not os.path.exists(log):
            print(f"generating {log} ...", file=sys.stderr)
            subprocess.run([make_log, str(SIZES[name]), log], check=True)
        work_dir = os.path.join(args.data, f"work-{name}")
        shutil.rmtree(work_dir, ignore_errors=True)
        os.makedirs(work_dir)
        work = os.path.join(work_dir, "modem.txt")

        def fresh_work():
            # Compaction only renames the log away, so a hard link to the original serves as a
            # fresh copy each time without copying a gigabyte.
            for f in os.listdir(work_dir):
                os.unlink(os.path.join(work_dir, f))
            os.link(log, work)

        # Results first: the fast path must equal the plain reading.
        for period in (["1998", "6"], ["1998"]):
            fast = output_of([tool, "calc", log, *period])
            ref = output_of([tool, "reference-calc", log, *period])
            if fast != ref:
                sys.exit(f"{name} {period}: calc {fast!r} differs from reference {ref!r}")
        fresh_work()
        subprocess.run([tool, "compact", work], check=True, capture_output=True)
        expected = os.path.join(args.data, f"expected-{name}.txt")
        subprocess.run([tool, "reference-compact", log, expected], check=True)
        if not filecmp.cmp(work, expected, shallow=False):
            sys.exit(f"{name}: compacted log differs from the reference")
        os.unlink(expected)

        with open(log, "rb") as f:  # into the page cache
            while f.read(1 << 24):
                pass
        printed = os.path.join(args.data, "stdout.txt")
        month, month_rss = measure([tool, "calc", log, "1998", "6"], args.runs, printed)
        year, year_rss = measure([tool, "calc", log, "1998"], args.runs, printed)
        grep_c, _ = measure(["grep", "-c", "-F", "-f", markers, log], args.runs, printed, env=cenv)
        wc, _ = measure(["wc", "-l", log], args.runs, printed)
        compact, compact_rss = measure([tool, "compact", work], args.runs, printed,
                                       prepare=fresh_work)
        # grep's output lands in the log's own directory, as the compacted log does.
        grep_out = os.path.join(work_dir, "grep-out.txt")
        grep_f, _ = measure(["grep", "-F", "-f", markers, log], args.runs, grep_out, env=cenv)
        rows.append((name, month, year, grep_c, wc, compact, grep_f,
                     max(month_rss, year_rss), compact_rss))
        shutil.rmtree(work_dir, ignore_errors=True)

    print(f"medians of {args.runs} runs, seconds; ratios to grep; peak RSS of our runs in KiB")
    print(f"{'size':>7} {'calc month':>11} {'ratio':>6} {'calc year':>10} {'ratio':>6} "
          f"{'grep -c':>8} {'wc -l':>7} {'compact':>8} {'ratio':>6} {'grep>file':>9} "
          f"{'calc RSS':>9} {'compact RSS':>11}")
    for name, month, year, grep_c, wc, compact, grep_f, calc_rss, compact_rss in rows:
        print(f"{name:>7} {month:11.4f} {month / grep_c:6.2f} {year:10.4f} {year / grep_c:6.2f} "
              f"{grep_c:8.4f} {wc:7.4f} {compact:8.4f} {compact / grep_f:6.2f} {grep_f:9.4f} "
              f"{calc_rss:9d} {compact_rss:11d}")
    print("results equal to the plain fgets-and-strstr reading on every log")


if __name__ == "__main__":
    main()
