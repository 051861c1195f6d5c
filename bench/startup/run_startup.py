#!/usr/bin/env python3
"""Start-up side by side under Xvfb: seconds from starting each program until its first window is
mapped, medians of many alternating runs, for Dialtally and a bare Qt program with one dialog.

It runs twice: on the bare X server, and again with a session bus as a desktop session has one.
Without a bus, the first D-Bus connection (Qt opens one for its accessibility bridge) forks a
child to try starting a bus, which no desktop does; each program pays that, before or after its
window appears."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAMS = ("bare", "label", "app")


def time_once(argv, env, attempts=3):
    """One timed start. A start that fails is told and tried again: one lost run in hundreds
    must not throw away the others."""
    for _ in range(attempts):
        run = subprocess.run(argv, env=env, capture_output=True, text=True)
        if run.returncode == 0:
            return float(run.stdout)
        print(f"  {os.path.basename(argv[1])} failed (exit {run.returncode}): "
              f"{run.stderr.strip()[-300:]}", file=sys.stderr)
    raise RuntimeError(f"{' '.join(argv)} failed {attempts} times in a row")


def measure(build, runs, bus):
    timer = os.path.join(build, "bench", "startup", "time_to_window")
    bare = os.path.join(build, "bench", "startup", "bare_dialog")
    app = os.path.join(build, "app", "dialtally")
    argvs = {"bare": [bare], "label": [bare, "--label"], "app": [app]}
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_CONFIG_HOME=home, XDG_RUNTIME_DIR=home)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        # Xvfb picks a free display and names it on the pipe once it accepts clients.
        ready, told = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(told,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        daemon = None
        try:
            with os.fdopen(ready) as pipe:
                number = pipe.readline().strip()
            if not number:
                raise RuntimeError("Xvfb did not start")
            env["DISPLAY"] = ":" + number
            if bus:
                socket = os.path.join(home, "bus")
                daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                           f"--address=unix:path={socket}"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                for _ in range(50):
                    if os.path.exists(socket):
                        break
                    time.sleep(0.1)
                env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"
            times = {name: [] for name in PROGRAMS}
            for i in range(runs + 2):
                for name in PROGRAMS:  # alternate, so drift hits all alike
                    seconds = time_once([timer, *argvs[name]], env)
                    if i >= 2:  # the first runs only warm the caches
                        times[name].append(seconds)
        finally:
            for process in (daemon, xvfb):
                if process is not None:
                    process.terminate()
                    process.wait()
    return {name: statistics.median(times[name]) for name in PROGRAMS}


def report(title, runs, medians):
    b, l, a = (medians[n] for n in PROGRAMS)
    print(f"start-up to the first window, medians of {runs} runs under Xvfb, {title}:")
    print(f"  bare Qt dialog                    {b * 1000:7.1f} ms")
    print(f"  bare Qt dialog, one Japanese line {l * 1000:7.1f} ms   ratio {l / b:.2f}")
    print(f"  Dialtally                         {a * 1000:7.1f} ms   ratio {a / b:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=101)
    args = parser.parse_args()
    report("no session bus", args.runs, measure(args.build, args.runs, bus=False))
    if shutil.which("dbus-daemon"):
        report("with a session bus", args.runs, measure(args.build, args.runs, bus=True))


if __name__ == "__main__":
    sys.exit(main())
