#!/usr/bin/env python3
"""Times Calculate and compaction against grep, wc and cat on generated logs, side by side.

Each command runs as its own process on the same file, in the page cache, once with its pages as
a file read from disk has them and once as a writer appending to it leaves them; the figures are
medians of several runs, with the peak resident memory of each run as the tool reports it. The read floor
is what any reader of the log pays, reading it into a buffer (`dd bs=64k` to /dev/null); the
compaction's floor adds writing and syncing a file of its result's size. Each ratio to a floor is
taken within one round, where a busy moment of the machine falls on both alike, and is shown as
the median of the rounds with their lowest and highest."""

import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

SIZES = {"1MiB": 1 << 20, "100MiB": 100 << 20, "1GiB": 1 << 30}
# make_log's shapes: its usual log; one where a third of the lines use the marker texts' words
# outside any marker; that one without marker lines; a heavy user's log of short calls, with that
# chatter, where about one line in four and a half is a marker.
SHAPES = {"plain": [], "chatter": ["--chatter"], "none": ["--no-markers"], "dense": ["--dense"]}
MARKERS_UTF8 = ["接続が確立しました。", "接続を確立しました。", "ｾｯｼｮﾝの統計", "セッションの統計"]


RSS_FILE = os.path.join("/tmp", f"dialtally-bench-rss-{os.getpid()}")

# How the log's pages lie in the page cache, which moves every reader's time, the floor's too:
# as a file read back from disk leaves them (in large folios, where the file system has them),
# and as a writer that appends a little at a time leaves them (a page each).
CACHE_STATES = ("disk", "written")


def settle(path, state):
    """Puts the file's pages in the page cache as `state` has them, its bytes unchanged."""
    if state == "disk":
        fd = os.open(path, os.O_RDONLY)
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        os.close(fd)
    else:
        rewritten = path + ".settling"
        with open(path, "rb") as src, open(rewritten, "wb", buffering=0) as dst:
            while chunk := src.read(1 << 20):
                for at in range(0, len(chunk), 4096):
                    dst.write(chunk[at:at + 4096])
        os.replace(rewritten, path)
        os.sync()
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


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


def measure(commands, runs):
    """Seconds of every round and peak RSS of each named command (argv, stdout path, prepare, env),
    run in turn round after round, so that a busy moment of the machine falls on all of them alike.
    Stdout goes to a real file, since GNU grep stops at the first match when it sees that its
    output is /dev/null."""
    times = {name: [] for name in commands}
    peaks = {name: 0 for name in commands}
    for _ in range(runs):
        for name, (argv, out_path, prepare, env) in commands.items():
            if prepare:
                prepare()
                os.sync()
            with open(out_path, "wb") as out:
                t, rss = run(argv, out, env)
            # What a command wrote goes to disk before the next one is timed, not while.
            os.sync()
            times[name].append(t)
            peaks[name] = max(peaks[name], rss)
    return times, peaks


def ratio(times, name, floor):
    """Median, lowest and highest of the per-round ratios of a command to its floor, the floor
    being a list of command names whose seconds add up."""
    per_round = [t / sum(times[f][i] for f in floor) for i, t in enumerate(times[name])]
    return statistics.median(per_round), min(per_round), max(per_round)


def spread(r):
    return f"{r[0]:4.2f} {r[1]:4.2f}-{r[2]:4.2f}"


def output_of(argv):
    return subprocess.run(argv, check=True, capture_output=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="build directory with bench/ tools")
    parser.add_argument("--data", required=True, help="where the generated logs are kept")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--shapes", default=",".join(SHAPES),
                        help="comma-separated: " + ", ".join(SHAPES))
    parser.add_argument("--cache", default=",".join(CACHE_STATES),
                        help="comma-separated: " + ", ".join(CACHE_STATES))
    parser.add_argument("--baseline", help="build directory of another version, timed in the "
                        "same rounds: its scan and compaction beside this one's")
    parser.add_argument("sizes", nargs="*", default=list(SIZES))
    args = parser.parse_args()

    tool = os.path.join(args.build, "bench", "bench_tool")
    base_tool = args.baseline and os.path.join(args.baseline, "bench", "bench_tool")
    compared = ("month", "year", "report", "compact")
    make_log = os.path.join(args.build, "bench", "make_log")
    os.makedirs(args.data, exist_ok=True)
    markers = os.path.join(args.data, "markers.sjis")
    with open(markers, "wb") as f:
        f.write("\n".join(MARKERS_UTF8).encode("cp932") + b"\n")
    cenv = dict(os.environ, LC_ALL="C")

    rows = []
    logs = [(size, shape, state) for shape in args.shapes.split(",") for size in args.sizes
            for state in args.cache.split(",")]
    for size, shape, state in logs:
        file_name = size if shape == "plain" else f"{size}-{shape}"
        name = f"{file_name} {state}"
        log = os.path.join(args.data, f"log-{file_name}.txt")
        if not os.path.exists(log):
            print(f"generating {log} ...", file=sys.stderr)
            subprocess.run([make_log, *SHAPES[shape], str(SIZES[size]), log], check=True)
        work_dir = os.path.join(args.data, f"work-{file_name}-{state}")
        shutil.rmtree(work_dir, ignore_errors=True)
        os.makedirs(work_dir)
        work = os.path.join(work_dir, "modem.txt")

        def fresh_work():
            # A copy of its own: compaction refuses a log that has a second name.
            for f in os.listdir(work_dir):
                os.unlink(os.path.join(work_dir, f))
            shutil.copyfile(log, work)
            settle(work, state)

        # Results first: the fast path must equal the plain reading.
        for period in (["1998", "6"], ["1998"]):
            fast = output_of([tool, "calc", log, *period])
            ref = output_of([tool, "reference-calc", log, *period])
            if fast != ref:
                sys.exit(f"{name} {period}: calc {fast!r} differs from reference {ref!r}")
        # The report's June and whole-year rows against Calculate of their own.
        report = output_of([tool, "report", log, "1998"]).decode().splitlines()
        for row, period in ((report[6], ["1998", "6"]), (report[13], ["1998"])):
            total = output_of([tool, "calc", log, *period]).decode()
            if row.split("\t")[2] not in total:
                sys.exit(f"{name} {period}: report row {row!r} differs from calc {total!r}")
        calls = output_of([tool, "calls", log, "1998"]).decode().splitlines()[0]
        if calls != output_of([tool, "calc", log, "1998"]).decode().strip():
            sys.exit(f"{name}: the year's calls add up to {calls!r}, not calc's total")
        fresh_work()
        subprocess.run([tool, "compact", work], check=True, capture_output=True)
        expected = os.path.join(args.data, f"expected-{file_name}.txt")
        subprocess.run([tool, "reference-compact", log, expected], check=True)
        if not filecmp.cmp(work, expected, shallow=False):
            sys.exit(f"{name}: compacted log differs from the reference")
        # A file of the result's size, written and synced beside the log: the compaction's floor
        # beyond reading the log.
        result = os.path.join(args.data, f"result-{file_name}.txt")
        os.replace(expected, result)

        settle(log, state)
        settle(result, state)
        printed = os.path.join(args.data, "stdout.txt")
        # grep's and cat's output lands in the log's own directory, as the compacted log does.
        copied = os.path.join(work_dir, "copy.txt")
        commands = {
            "read": (["dd", f"if={log}", "of=/dev/null", "bs=64k", "status=none"], printed, None,
                     None),
            "result+fsync": (["dd", f"if={result}", f"of={copied}", "bs=1M", "conv=fsync",
                              "status=none"], printed, None, None),
            "month": ([tool, "calc", log, "1998", "6"], printed, None, None),
            "year": ([tool, "calc", log, "1998"], printed, None, None),
            "report": ([tool, "report", log, "1998"], printed, None, None),
            "calls": ([tool, "calls", log, "1998"], printed, None, None),
            "grep -c": (["grep", "-c", "-F", "-f", markers, log], printed, None, cenv),
            "wc -l": (["wc", "-l", log], printed, None, None),
            "compact": ([tool, "compact", work], printed, fresh_work, None),
            "grep>file": (["grep", "-F", "-f", markers, log], copied, None, cenv),
            "cat>file": (["cat", log], copied, None, None),
            # Compaction makes its result durable before it replaces the log; so does this.
            "cat+fsync": (["dd", f"if={log}", f"of={copied}", "bs=1M", "conv=fsync",
                           "status=none"], printed, None, None),
        }
        if base_tool:
            for period in (["1998", "6"], ["1998"]):
                if output_of([base_tool, "calc", log, *period]) != output_of(
                        [tool, "calc", log, *period]):
                    sys.exit(f"{name} {period}: the baseline's calc differs")
            for command in compared:
                argv, out_path, prepare, env = commands[command]
                commands[command + "@base"] = ([base_tool, *argv[1:]], out_path, prepare, env)
        seconds, peak = measure(commands, args.runs * (5 if SIZES[size] <= 1 << 20 else 1))
        rows.append((name, seconds, max(peak["month"], peak["year"]), peak["compact"],
                     peak["report"]))
        shutil.rmtree(work_dir, ignore_errors=True)
        os.unlink(result)

    print(f"medians of {args.runs} runs ({5 * args.runs} on 1 MiB), seconds; /grep, /wc and /cat "
          "are ratios to those, /sync to cat>file with an fsync of the copy; /read is the ratio to "
          "the read floor, and for compact to reading the log plus writing and syncing its result "
          "(read+rsync), as the median of the rounds with their lowest and highest; peak RSS of our "
          "runs in KiB")
    print(f"{'log':>20} {'read':>7} {'calc month':>10} {'/read':>14} {'/grep':>5} {'/wc':>5} "
          f"{'calc year':>9} {'/read':>14} {'/grep':>5} {'/wc':>5} {'grep -c':>7} {'wc -l':>6} "
          f"{'compact':>7} {'/read+rsync':>14} {'/grep':>5} {'/cat':>5} {'/sync':>5} "
          f"{'rsync':>7} {'grep>file':>9} {'cat>file':>8} {'cat+fsync':>9} {'calc RSS':>8} "
          f"{'compact RSS':>11}")
    for name, times, calc_rss, compact_rss, _ in rows:
        s = {command: statistics.median(t) for command, t in times.items()}
        month, year, compact = s["month"], s["year"], s["compact"]
        print(f"{name:>20} {s['read']:7.4f} {month:10.4f} "
              f"{spread(ratio(times, 'month', ['read'])):>14} {month / s['grep -c']:5.2f} "
              f"{month / s['wc -l']:5.2f} {year:9.4f} "
              f"{spread(ratio(times, 'year', ['read'])):>14} {year / s['grep -c']:5.2f} "
              f"{year / s['wc -l']:5.2f} {s['grep -c']:7.4f} {s['wc -l']:6.4f} {compact:7.4f} "
              f"{spread(ratio(times, 'compact', ['read', 'result+fsync'])):>14} "
              f"{compact / s['grep>file']:5.2f} {compact / s['cat>file']:5.2f} "
              f"{compact / s['cat+fsync']:5.2f} {s['result+fsync']:7.4f} {s['grep>file']:9.4f} "
              f"{s['cat>file']:8.4f} {s['cat+fsync']:9.4f} {calc_rss:8d} {compact_rss:11d}")
    print()
    print("the year's report (twelve months and the whole year, default rules) beside one "
          "Calculate; /month and /year are its ratios to calc month and calc year, /read to the "
          "read floor")
    print(f"{'log':>20} {'report':>8} {'/month':>6} {'/year':>6} {'/read':>14} "
          f"{'report RSS':>10} {'calc RSS':>8}")
    for name, times, calc_rss, _, report_rss in rows:
        s = {command: statistics.median(t) for command, t in times.items()}
        print(f"{name:>20} {s['report']:8.4f} {s['report'] / s['month']:6.2f} "
              f"{s['report'] / s['year']:6.2f} {spread(ratio(times, 'report', ['read'])):>14} "
              f"{report_rss:10d} {calc_rss:8d}")
    print()
    print("the calls of the year's thirteen periods and their charges (a tariff with a free band) "
          "beside one Calculate of the year; /year is their ratio to calc year")
    print(f"{'log':>20} {'calls':>8} {'/year':>6} {'/read':>14}")
    for name, times, _, _, _ in rows:
        s = {command: statistics.median(t) for command, t in times.items()}
        print(f"{name:>20} {s['calls']:8.4f} {s['calls'] / s['year']:6.2f} "
              f"{spread(ratio(times, 'calls', ['read'])):>14}")
    if base_tool:
        print()
        print("this build beside the baseline, timed in the same rounds: each one's ratio to the "
              "floor (the read; for compact the read plus the result's write and sync), and "
              "this/baseline, as the median of the rounds with their lowest and highest")
        print(f"{'log':>20} {'command':>8} {'/floor':>14} {'base /floor':>14} {'this/base':>14}")
        for name, times, _, _, _ in rows:
            for command in compared:
                floor = ["read", "result+fsync"] if command == "compact" else ["read"]
                base = command + "@base"
                print(f"{name:>20} {command:>8} {spread(ratio(times, command, floor)):>14} "
                      f"{spread(ratio(times, base, floor)):>14} "
                      f"{spread(ratio(times, command, [base])):>14}")
    print("results equal to the plain fgets-and-strstr reading on every log")


if __name__ == "__main__":
    main()
