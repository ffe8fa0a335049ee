"""The thumbnail job, ours against the peers, in one run: each tool as its own process,
wall time (median of the runs, the tools taking turns) and peak resident memory (the
child's ru_maxrss from wait4), beside the same for the tool starting and doing nothing,
and the quality of what it wrote: PSNR of R, G, B against the full decode reduced by an
exact Lanczos-3 (Pillow's, on 32-bit float planes, without reducing gap).

    jobs.py VOQ_HOST PHOTO WORKDIR RUNS      (bench/jobs/jobs.sh runs it)
"""
import math
import os
import statistics
import subprocess
import sys
import time

from PIL import Image

host, photo, work, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
here = os.path.dirname(os.path.abspath(__file__))
python = "/usr/bin/python3"
W, H = 400, 300


def out(name):
    return os.path.join(work, name + ".jpg")


pillow_job = (
    "import sys\nfrom PIL import Image\n"
    "im = Image.open(sys.argv[1]); im.thumbnail((%d, %d)); im.save(sys.argv[2], quality=75)" % (W, H)
)
one_thread = {"VIPS_CONCURRENCY": "1", "OMP_NUM_THREADS": "1", "MAGICK_THREAD_LIMIT": "1"}
# name, job command, start-up command (the same program doing nothing), environment
tools = [
    ("ours (voq-host, thumbnail.rbs)",
     [host, "run", os.path.join(here, "thumbnail.rbs"), photo, out("ours")],
     [host, "run", os.path.join(here, "nothing.rbs")], {}),
    ("Pillow 9.4 Image.thumbnail, quality 75",
     [python, "-c", pillow_job, photo, out("pillow")],
     [python, "-c", "from PIL import Image"], {}),
    ("vipsthumbnail 8.14 -s 400x300, Q=75",
     ["vipsthumbnail", photo, "-s", "%dx%d" % (W, H), "-o", out("vips") + "[Q=75]"],
     ["vips", "--version"], {}),
    ("vipsthumbnail, one thread",
     ["vipsthumbnail", photo, "-s", "%dx%d" % (W, H), "-o", out("vips1") + "[Q=75]"],
     ["vips", "--version"], one_thread),
    ("gm convert -thumbnail 400x300 -quality 75",
     ["gm", "convert", photo, "-thumbnail", "%dx%d" % (W, H), "-quality", "75", out("gm")],
     ["gm", "version"], {}),
    ("gm convert, one thread",
     ["gm", "convert", photo, "-thumbnail", "%dx%d" % (W, H), "-quality", "75", out("gm1")],
     ["gm", "version"], one_thread),
]


def run(cmd, extra):
    env = dict(os.environ, **extra)
    start = time.perf_counter()
    child = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1e3
    if status != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return elapsed, usage.ru_maxrss / 1024.0  # ms, MiB


results = {name: {"ms": [], "mb": [], "idle_ms": [], "idle_mb": []} for name, *_ in tools}
for _ in range(runs + 1):  # the first round warms the file cache
    for name, job, idle, env in tools:
        ms, mb = run(job, env)
        idle_ms, idle_mb = run(idle, env)
        r = results[name]
        r["ms"].append(ms), r["mb"].append(mb), r["idle_ms"].append(idle_ms), r["idle_mb"].append(idle_mb)

# The reference: the photograph decoded whole, each channel reduced exactly.
full = Image.open(photo).convert("RGB")


def reference(size):
    return [list(band.convert("F").resize(size, Image.LANCZOS, reducing_gap=None).getdata())
            for band in full.split()]


references = {}


def psnr(path):
    got = Image.open(path).convert("RGB")
    if got.size not in references:
        references[got.size] = reference(got.size)
    ref = references[got.size]
    total, n = 0.0, 0
    for c, band in enumerate(got.split()):
        for v, r in zip(band.getdata(), ref[c]):
            d = v - min(255.0, max(0.0, r))
            total += d * d
            n += 1
    return 10 * math.log10(255.0 ** 2 / (total / n)), got.size


load = open("/proc/loadavg").read().split()[:3]
print("thumbnail of %s (%dx%d) into %dx%d; medians of %d runs; load average %s"
      % (os.path.basename(photo), full.size[0], full.size[1], W, H, runs, " ".join(load)))
print("%-44s %8s %8s %9s %9s %8s %8s %9s" % ("tool", "ms", "peak MB", "start ms", "start MB",
                                              "job MB", "PSNR dB", "bytes"))
ours = None
rows = []
for name, job, idle, env in tools:
    r = results[name]
    ms, mb = statistics.median(r["ms"][1:]), max(r["mb"][1:])
    ims, imb = statistics.median(r["idle_ms"][1:]), max(r["idle_mb"][1:])
    path = job[-1].split("[")[0]
    db, size = psnr(path)
    rows.append((name, ms, mb))
    if ours is None:
        ours = (ms, mb)
    print("%-44s %8.1f %8.1f %9.1f %9.1f %8.1f %8.2f %9d" % (name, ms, mb, ims, imb, mb - imb, db,
                                                           os.path.getsize(path)))
print("\nratios, ours / peer (time, peak memory):")
for name, ms, mb in rows[1:]:
    print("  %-44s %6.2f %6.2f" % (name, ours[0] / ms, ours[1] / mb))
print("load average after: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
