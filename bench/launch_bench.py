#!/usr/bin/env python3
"""Messenger's launch with the add-on against its launch without it.

Stages two copies of a built device (default: build/device): "with", the
device as the build staged it (package installed, add-on enabled), and
"without", the same device with the add-on's package files removed (or, with
--without dylib, only its library; with --without disabled, the preference
file switched off). Then it launches Messenger on each in turn, A B A B ...,
and prints the median of the pair-by-pair ratios, so that a machine whose
speed drifts during the run moves both sides of each pair alike.

Each launch is timed from outside, the whole process: its CPU time (user
plus system, the kernel's accounting of the finished child) and its wall
time (a monotonic clock around the spawn and the wait). With --instructions
it also counts each launch's instructions under valgrind's callgrind, which
is deterministic and shows what the ratio is made of, and prints the add-on's
start-up (with minus without) against its goal of 300,000 instructions; the
wall-clock ratio stays as information.

    bench/launch_bench.py [--runs N] [--build DIR] [--without package|dylib|disabled]
                          [--instructions] [--floor] [--app-args "ARGS"]

--instructions also counts an empty C++ program linked to the C++ runtime
alone (bench/EmptyProgram.cpp, built as bin/empty-program), the floor of any
launch, and prints Messenger's launch without the add-on against it, with
the goal (at most 2.0). The empty program runs without the openat2 shim,
which it does not need, so Messenger's figure carries the shim's mapping
(about 90,000 instructions) and the ratio errs high.

--floor adds a third device, launched in turn with the other two: the package
installed as it is, but its library replaced by one whose initialiser does
nothing. Its ratio to "without" is what the loader and the mapping of any
add-on cost; the add-on's own start-up is the rest.

This is a benchmark, not a test: it prints figures and never fails on them.
"""

import argparse
import os
import plistlib
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

DYNAMIC_LIBRARIES = "Library/MobileSubstrate/DynamicLibraries"
PACKAGE_FILES = ["nyxtone.dylib", "nyxtone.plist", "com.larkspan.nyxtone.bundle"]
PREFERENCES = "var/mobile/Library/Preferences/com.larkspan.nyxtonesettings.plist"


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


def stage(device, scratch, without):
    with_root = os.path.join(scratch, "with")
    without_root = os.path.join(scratch, "without")
    shutil.copytree(device, with_root, symlinks=True)
    shutil.copytree(device, without_root, symlinks=True)
    libraries = os.path.join(without_root, DYNAMIC_LIBRARIES)
    if without == "package":
        for name in PACKAGE_FILES:
            remove(os.path.join(libraries, name))
    elif without == "dylib":
        remove(os.path.join(libraries, "nyxtone.dylib"))
    else:
        path = os.path.join(without_root, PREFERENCES)
        with open(path, "rb") as f:
            prefs = plistlib.load(f)
        prefs["enabled"] = False
        with open(path, "wb") as f:
            plistlib.dump(prefs, f)
    return with_root, without_root


def stage_floor(device, scratch):
    """The installed package with a library that does nothing at load."""
    root = os.path.join(scratch, "floor")
    shutil.copytree(device, root, symlinks=True)
    source = os.path.join(scratch, "empty_addon.c")
    with open(source, "w") as f:
        f.write("__attribute__((constructor)) static void start(void) {}\n")
    library = os.path.join(root, DYNAMIC_LIBRARIES, "nyxtone.dylib")
    os.remove(library)
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", library, source], check=True)
    return root


# The most instructions the add-on's start-up may add to Messenger's launch
# (with the whole table installed and libcolorpicker mapped), counted by
# callgrind as the launch with the add-on minus the launch without it.
STARTUP_INSTRUCTION_GOAL = 300_000

# Further arguments for every launch (--app-args), e.g. a screen laid out
# many times: "--screen conversation --layout-passes 200".
APP_ARGS = []


def launch(messenger, root):
    """One launch: (cpu seconds, wall seconds). Fails loudly on a bad exit."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(messenger, [messenger, "--device-root", root] + APP_ARGS, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"launch-bench: Messenger failed on {root} (status {status})")
    return usage.ru_utime + usage.ru_stime, wall


def openat2_shim(scratch):
    """valgrind 3.19 refuses openat2(2), which every device file goes through;
    bench/valgrind_openat2.c answers it with openat, for the scratch devices
    only (see there)."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind_openat2.c")
    shim = os.path.join(scratch, "valgrind_openat2.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, source, "-ldl"], check=True)
    return shim


def callgrind(command, scratch, env):
    """The instructions of one run of `command` under callgrind."""
    out = os.path.join(scratch, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         check=True)
    if "lacks openat2" in run.stderr or "not installed" in run.stderr:
        sys.exit(f"launch-bench: {command[0]} did not start under callgrind:\n{run.stderr}")
    match = re.search(r"Collected : (\d+)", run.stderr)
    return int(match.group(1)) if match else None


def instructions(messenger, root, scratch):
    env = dict(os.environ, LD_PRELOAD=openat2_shim(scratch))
    return callgrind([messenger, "--device-root", root] + APP_ARGS, scratch, env)


# Messenger's launch without the add-on, at most this many times the empty
# program's instructions.
EMPTY_PROGRAM_GOAL = 2.0


def row(name, values, unit=1e6, suffix="us"):
    q = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return (f"{name:<16}{statistics.median(values) * unit:>10.0f} {suffix}"
            f"   (quartiles {q[0] * unit:.0f} .. {q[2] * unit:.0f})")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=200, help="launch pairs (default 200)")
    parser.add_argument("--warmup", type=int, default=10, help="pairs not counted (default 10)")
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="build folder holding bin/Messenger and device/")
    parser.add_argument("--without", choices=["package", "dylib", "disabled"], default="package",
                        help="what 'without the add-on' means (default: package removed)")
    parser.add_argument("--instructions", action="store_true",
                        help="also count instructions of one launch each under callgrind")
    parser.add_argument("--floor", action="store_true",
                        help="also launch the package with a library that does nothing")
    parser.add_argument("--goal", type=float, default=None,
                        help="the largest wall ratio the run is meant to reach; "
                             "prints whether it did")
    parser.add_argument("--app-args", default="",
                        help="further arguments for Messenger, one string split as a shell "
                             "splits words; write it with '=': --app-args='--screen conversation "
                             "--layout-passes 200'")
    args = parser.parse_args()
    APP_ARGS.extend(shlex.split(args.app_args))

    messenger = os.path.abspath(os.path.join(args.build, "bin", "Messenger"))
    device = os.path.abspath(os.path.join(args.build, "device"))
    if not os.access(messenger, os.X_OK) or not os.path.isdir(device):
        sys.exit(f"launch-bench: no Messenger or staged device under {args.build} (build first)")

    with tempfile.TemporaryDirectory(prefix="launch-bench.") as scratch:
        with_root, without_root = stage(device, scratch, args.without)
        floor_root = stage_floor(device, scratch) if args.floor else None
        for _ in range(args.warmup):
            launch(messenger, with_root)
            launch(messenger, without_root)
        a_cpu, a_wall, b_cpu, b_wall, r_cpu, r_wall = [], [], [], [], [], []
        f_wall, rf_wall = [], []
        for _ in range(args.runs):
            ac, aw = launch(messenger, with_root)
            if floor_root:
                _, fw = launch(messenger, floor_root)
            bc, bw = launch(messenger, without_root)
            if floor_root:
                f_wall.append(fw)
                rf_wall.append(fw / bw)
            a_cpu.append(ac)
            a_wall.append(aw)
            b_cpu.append(bc)
            b_wall.append(bw)
            if bc > 0:
                r_cpu.append(ac / bc)
            r_wall.append(aw / bw)

        print(f"Messenger launch, {args.runs} pairs, without = {args.without}"
              + (f", arguments: {args.app_args}" if args.app_args else ""))
        print(row("with cpu", a_cpu))
        print(row("without cpu", b_cpu))
        print(row("with wall", a_wall))
        print(row("without wall", b_wall))
        # The kernel may account CPU time in whole ticks, which makes a single
        # short launch's CPU figure coarse: the wall ratio is the headline.
        if r_cpu:
            print(f"{'ratio cpu':<16}{statistics.median(r_cpu):>10.3f}")
        print(f"{'ratio wall':<16}{statistics.median(r_wall):>10.3f}")
        if args.goal is not None:
            met = statistics.median(r_wall) <= args.goal
            print(f"{'goal wall':<16}{args.goal:>10.3f}  {'met' if met else 'not met'}")
        if floor_root:
            print(row("floor wall", f_wall))
            print(f"{'ratio floor wall':<16}{statistics.median(rf_wall):>10.3f}")
        if args.instructions:
            a = instructions(messenger, with_root, scratch)
            b = instructions(messenger, without_root, scratch)
            print(f"{'with instr':<16}{a:>10}")
            print(f"{'without instr':<16}{b:>10}")
            print(f"{'ratio instr':<16}{a / b:>10.3f}")
            # The add-on's start-up: what the launch with it costs beyond the
            # launch without it, against its budget.
            added = a - b
            met = added <= STARTUP_INSTRUCTION_GOAL
            print(f"{'add-on instr':<16}{added:>10}  goal {STARTUP_INSTRUCTION_GOAL}  "
                  f"{'met' if met else 'not met'}")
            empty_program = os.path.join(args.build, "bin", "empty-program")
            if os.access(empty_program, os.X_OK):
                e = callgrind([empty_program], scratch, dict(os.environ))
                ratio = b / e
                met = "met" if ratio <= EMPTY_PROGRAM_GOAL else "not met"
                print(f"{'empty instr':<16}{e:>10}")
                print(f"{'without/empty':<16}{ratio:>10.3f}  goal {EMPTY_PROGRAM_GOAL:.1f}  {met}")
            else:
                print(f"launch-bench: no {empty_program}; build the target empty-program")
            if floor_root:
                f = instructions(messenger, floor_root, scratch)
                print(f"{'floor instr':<16}{f:>10}")
                print(f"{'ratio floor instr':<16}{f / b:>10.3f}")
                # What the add-on's own initialiser and table cost, beyond
                # mapping a library at all.
                print(f"{'over floor instr':<16}{a - f:>10}")


if __name__ == "__main__":
    main()
