#!/usr/bin/env python3
"""The studio's colour change against the command line's screenshot, in one run.

Pairs run in turn, A B A B ..., so that a machine whose speed drifts moves
both sides alike:

  A  a whole HTTP request to a running nyxtone-studio: POST /api/render of
     the inbox with a background colour not asked for before, until the
     answer (the screen's PNG and the audit's figures) is read in full
  B  Messenger --screenshot inbox as a process, on a copy of the same
     device, until it has exited

Both are wall times on a monotonic clock (the studio's work happens in its
own process and its children, so CPU time is not comparable from here).
The figures are medians; the ratio is the median of the pair-by-pair ratios.

    bench/studio_bench.py [--runs N] [--warmup N] [--build DIR]

This is a benchmark, not a test: it prints figures and never fails on them.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request


def render(address, i):
    body = urllib.parse.urlencode({"screen": "inbox",
                                   "backgroundColor": "#%02x%02x30" % (i % 256, i // 256 % 256)})
    start = time.perf_counter()
    request = urllib.request.Request(address + "api/render", data=body.encode(),
                                     headers={"Content-Type": "application/x-www-form-urlencoded"})
    with urllib.request.urlopen(request, timeout=120) as answer:
        data = answer.read()
    wall = time.perf_counter() - start
    if b'"image":"data:image/png;base64,iVBORw0KGgo' not in data:
        sys.exit("studio-bench: the studio answered no image")
    return wall


def screenshot(messenger, root, shot):
    start = time.perf_counter()
    subprocess.run([messenger, "--device-root", root, "--screenshot", "inbox", "--out", shot],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=10, help="counted pairs (default 10)")
    parser.add_argument("--warmup", type=int, default=2, help="pairs not counted (default 2)")
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="build folder holding bin/ and device/")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    studio = os.path.join(build, "bin", "nyxtone-studio")
    messenger = os.path.join(build, "bin", "Messenger")
    print(f"processors: {len(os.sched_getaffinity(0))}; "
          f"load average at the start: {os.getloadavg()[0]:.1f}")
    with tempfile.TemporaryDirectory(prefix="studio-bench-") as scratch:
        root = os.path.join(scratch, "device")
        shutil.copytree(os.path.join(build, "device"), root, symlinks=True)
        server = subprocess.Popen([studio, "--device", root, "--port", "0"],
                                  stdout=subprocess.PIPE, text=True)
        try:
            line = server.stdout.readline()
            address = line.split()[-1]
            shot = os.path.join(scratch, "inbox.png")
            results = []
            for i in range(args.warmup + args.runs):
                pair = (render(address, i), screenshot(messenger, root, shot))
                if i >= args.warmup:
                    results.append(pair)
        finally:
            server.terminate()
            server.wait()
    a = statistics.median(r[0] for r in results)
    b = statistics.median(r[1] for r in results)
    ratio = statistics.median(r[0] / r[1] for r in results)
    print(f"colour change: {len(results)} pairs, A = POST /api/render (inbox), "
          f"B = Messenger --screenshot inbox")
    print(f"  wall  A {a * 1e3:9.1f} ms   B {b * 1e3:9.1f} ms   A/B {ratio:6.3f}   (goal: at most 1.2)")
    print(f"load average at the end: {os.getloadavg()[0]:.1f}")


if __name__ == "__main__":
    main()
