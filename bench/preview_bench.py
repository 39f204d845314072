#!/usr/bin/env python3
"""The preview's main costs, each against its baseline, as whole processes.

Two pairs, each run in turn, A B A B ..., so that a machine whose speed
drifts during the run moves both sides of each pair alike:

  jobs        nyxtone-preview with its default jobs (one per processor)
              against nyxtone-preview --jobs 1, each into a folder of its own;
              the wall-time ratio is what taking shots at once gains
  screenshot  Messenger --screenshot inbox against a plain launch of the same
              device; the CPU-time ratio is what drawing and encoding one
              screen costs over starting the app

Each run is timed from outside: its CPU time (user plus system, the kernel's
accounting of the finished process and every child it waited for) and its
wall time (a monotonic clock around the spawn and the wait). The figures are
medians, and each ratio is the median of the pair-by-pair ratios.

    bench/preview_bench.py [--runs N] [--warmup N] [--build DIR] [--only jobs|screenshot]

This is a benchmark, not a test: it prints figures and never fails on them.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time


def timed(argv):
    """One run: (cpu seconds, wall seconds). Fails loudly on a bad exit."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                           (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"preview-bench: {' '.join(argv)} failed (status {status})")
    return usage.ru_utime + usage.ru_stime, wall


def pairs(a, b, runs, warmup):
    """a and b are functions answering an argument vector for run i."""
    for i in range(warmup):
        timed(a(i)), timed(b(i))
    results = []
    for i in range(runs):
        results.append((timed(a(i)), timed(b(i))))
    return results


def report(name, results, a_name, b_name, goal):
    def median(values):
        return statistics.median(values)
    print(f"{name}: {len(results)} pairs, A = {a_name}, B = {b_name}")
    for k, what in ((0, "cpu"), (1, "wall")):
        a = median([r[0][k] for r in results])
        b = median([r[1][k] for r in results])
        ratio = median([r[0][k] / r[1][k] for r in results if r[1][k] > 0] or [float("nan")])
        line = f"  {what:<5} A {a * 1e3:9.1f} ms   B {b * 1e3:9.1f} ms   A/B {ratio:6.3f}"
        if goal and goal[0] == what:
            line += f"   (goal: at most {goal[1]})"
        print(line)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=5, help="counted pairs (default 5)")
    parser.add_argument("--warmup", type=int, default=1, help="pairs not counted (default 1)")
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="build folder holding bin/ and device/")
    parser.add_argument("--only", choices=["jobs", "screenshot"], help="one pair only")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    preview = os.path.join(build, "bin", "nyxtone-preview")
    messenger = os.path.join(build, "bin", "Messenger")
    load = os.getloadavg()[0]
    print(f"processors: {len(os.sched_getaffinity(0))}; load average at the start: {load:.1f}")
    with tempfile.TemporaryDirectory(prefix="preview-bench-") as scratch:
        if args.only in (None, "jobs"):
            results = pairs(
                lambda i: [preview, "--out", os.path.join(scratch, f"default-{i}")],
                lambda i: [preview, "--jobs", "1", "--out", os.path.join(scratch, f"one-{i}")],
                args.runs, args.warmup)
            report("jobs", results, "nyxtone-preview (default jobs)", "nyxtone-preview --jobs 1",
                   ("wall", 0.3))
        if args.only in (None, "screenshot"):
            root = os.path.join(scratch, "device")
            shutil.copytree(os.path.join(build, "device"), root, symlinks=True)
            shot = os.path.join(scratch, "inbox.png")
            results = pairs(
                lambda i: [messenger, "--device-root", root, "--screenshot", "inbox", "--out",
                           shot],
                lambda i: [messenger, "--device-root", root], args.runs, args.warmup)
            report("screenshot", results, "Messenger --screenshot inbox", "Messenger (a launch)",
                   ("cpu", 6))
    print(f"load average at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
