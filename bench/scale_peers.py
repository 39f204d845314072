#!/usr/bin/python3
"""The high-quality scale against the libraries people use for it, on the same
images in one run, single thread: libvips' lanczos3 resize (the command-line
vips, VIPS_CONCURRENCY=1) and Pillow's LANCZOS resize. Prints one line per size
and peer, "scale WxH->WxH PEER RATIO", RATIO being our throughput over the
peer's (its time over ours); goal: at least 1.0 each.

Our time is nyxtone-bench's median for the size. Pillow is timed in this
process around resize() alone. vips is timed as whole commands on its own
uncompressed format, less the time of a plain copy of the same file, so that
starting the program and reading and writing the file are not counted.

    bench/scale_peers.py [path/to/nyxtone-bench]"""
import json, os, random, subprocess, sys, tempfile, time

from PIL import Image

SIZES = [(2048, 1024, "BM_ScaleHighQuality2048To1024"), (512, 1536, "BM_ScaleHighQuality512To1536")]
RUNS = 5


def ours(bench, name, work):
    path = os.path.join(work, "ours.json")
    subprocess.run([bench, f"--benchmark_filter=^{name}$", f"--benchmark_out={path}",
                    "--benchmark_out_format=json", "--benchmark_repetitions=5",
                    "--benchmark_report_aggregates_only=true"],
                   capture_output=True, check=True)
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    median = next(r for r in runs if r.get("aggregate_name") == "median")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
    return median["real_time"] * scale


def picture(side):
    # Smooth gradients with noise, opaque, as the benchmark's picture.
    rng = random.Random(7)
    data = bytearray(side * side * 4)
    for y in range(side):
        for x in range(side):
            i = (y * side + x) * 4
            data[i:i + 4] = bytes(((x * 255 // side + rng.randrange(16)) & 255,
                                   (y * 255 // side + rng.randrange(16)) & 255,
                                   ((x + y) * 127 // side + rng.randrange(16)) & 255, 255))
    return Image.frombytes("RGBA", (side, side), bytes(data))


def best(f):
    return min(f() for _ in range(RUNS))


def timed(f):
    start = time.perf_counter()
    f()
    return time.perf_counter() - start


def vips_time(image, to, work):
    env = dict(os.environ, VIPS_CONCURRENCY="1")
    src, dst = os.path.join(work, "in.v"), os.path.join(work, "out.v")
    image.save(os.path.join(work, "in.png"))
    subprocess.run(["vips", "copy", os.path.join(work, "in.png"), src], check=True, env=env)
    factor = to / image.width
    def run(*args):
        return timed(lambda: subprocess.run(["vips", *args], check=True, env=env))
    resize = best(lambda: run("resize", src, dst, repr(factor), "--kernel", "lanczos3"))
    copy = best(lambda: run("copy", src, dst))
    return max(resize - copy, 1e-9)


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "build", "bin", "nyxtone-bench")
    with tempfile.TemporaryDirectory() as work:
        for side, to, name in SIZES:
            image = picture(side)
            mine = ours(bench, name, work)
            pillow = best(lambda: timed(lambda: image.resize((to, to), Image.LANCZOS)))
            vips = vips_time(image, to, work)
            label = f"scale {side}x{side}->{to}x{to}"
            print(f"{label} vips {vips / mine:.2f}")
            print(f"{label} pillow {pillow / mine:.2f}")
            sys.stdout.flush()


if __name__ == "__main__":
    main()
