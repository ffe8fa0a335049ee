"""Pillow in-process for bench/scaling/peers.sh: resizes raw premultiplied RGBA as mode
RGBa with Image.resize(LANCZOS, reducing_gap=GAP; 0 for none), prints the median of
RUNS in milliseconds, writes the last result.

    pillow_peer.py IN W H OUT OW OH GAP RUNS
"""
import statistics
import sys
import time

from PIL import Image

src, w, h, dst, ow, oh, gap, runs = sys.argv[1:9]
w, h, ow, oh, runs = int(w), int(h), int(ow), int(oh), int(runs)
gap = float(gap) or None
with open(src, "rb") as f:
    image = Image.frombytes("RGBa", (w, h), f.read())
times = []
for i in range(runs + 1):  # the first run warms up
    start = time.perf_counter()
    out = image.resize((ow, oh), Image.LANCZOS, reducing_gap=gap)
    times.append((time.perf_counter() - start) * 1e3)
with open(dst, "wb") as f:
    f.write(out.tobytes())
print("%.3f" % statistics.median(times[1:]))
