#!/usr/bin/env python3
"""Start-up side by side under Xvfb: seconds from starting each program until its first window is
mapped, medians of many alternating runs, for Dialtally and a bare Qt program with one dialog."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=31)
    args = parser.parse_args()

    timer = os.path.join(args.build, "bench", "startup", "time_to_window")
    bare = os.path.join(args.build, "bench", "startup", "bare_dialog")
    app = os.path.join(args.build, "app", "dialtally")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_RUNTIME_DIR=home, DISPLAY=":97")
        xvfb = subprocess.Popen(["Xvfb", ":97", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for _ in range(50):
                if os.path.exists("/tmp/.X11-unix/X97"):
                    break
                time.sleep(0.1)
            programs = {"bare": [bare], "label": [bare, "--label"], "app": [app]}
            times = {name: [] for name in programs}
            for i in range(args.runs + 2):
                for name, argv in programs.items():  # alternate, so drift hits all alike
                    out = subprocess.run([timer, *argv], env=env, check=True,
                                         capture_output=True, text=True).stdout
                    if i >= 2:  # the first runs only warm the caches
                        times[name].append(float(out))
        finally:
            xvfb.terminate()
            xvfb.wait()
    b, l, a = (statistics.median(times[n]) for n in ("bare", "label", "app"))
    print(f"start-up to the first window, medians of {args.runs} runs under Xvfb:")
    print(f"  bare Qt dialog                    {b * 1000:7.1f} ms")
    print(f"  bare Qt dialog, one Japanese line {l * 1000:7.1f} ms   ratio {l / b:.2f}")
    print(f"  Dialtally                         {a * 1000:7.1f} ms   ratio {a / b:.2f}")


if __name__ == "__main__":
    sys.exit(main())
