#!/usr/bin/env bash
# Times libvips, ImageMagick and Pillow on one thread on the input of scaling_bench:
# Lanczos-3 scaling of 4000x3000 to 400x300 and 2000x1500, of 400x300 to 1600x1200,
# and a fade (every component halved). Installs the three from Debian when missing.
#
# Usage: bench/scaling/peers.sh [build-dir]   (default build/, after scripts/build)
#
# What is timed: Pillow in its own process around Image.resize only (best of 5);
# libvips and ImageMagick through their command-line tools on their own memory-mapped
# formats (.v and .mpc), best of 5 whole runs, so process start, mapping the input and
# writing the (small) output are included: those figures are upper bounds.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}

packages=(libvips-tools imagemagick python3-pil)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's tools by full path: another `convert` may come first on PATH.
VIPS=/usr/bin/vips
MAGICK=/usr/bin/convert-im6.q16
[ -x "$MAGICK" ] || MAGICK=/usr/bin/convert
PYTHON=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/scaling_bench" --write-input "$work" >/dev/null
"$VIPS" copy "$work/input.ppm" "$work/input.v"
"$VIPS" resize "$work/input.v" "$work/small.v" 0.1 --kernel lanczos3
"$MAGICK" "$work/input.ppm" "$work/input.mpc"
"$VIPS" copy "$work/small.v" "$work/small.ppm"
"$MAGICK" "$work/small.ppm" "$work/small.mpc"

export VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1

best_ms() {  # best wall time of 5 runs of a command, in milliseconds
  local best=""
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# Pillow: every case in one process, timed around the operation alone.
mapfile -t pil < <("$PYTHON" - "$work/input.ppm" <<'PY'
import sys, time
from PIL import Image
big = Image.open(sys.argv[1]).convert("RGBA")
big.load()
small = big.resize((400, 300), Image.LANCZOS)
def best(f):
    b = None
    for _ in range(5):
        t = time.perf_counter()
        f()
        d = (time.perf_counter() - t) * 1000
        b = d if b is None or d < b else b
    return f"{b:.0f}"
print(best(lambda: big.resize((400, 300), Image.LANCZOS)))
print(best(lambda: big.resize((2000, 1500), Image.LANCZOS)))
print(best(lambda: small.resize((1600, 1200), Image.LANCZOS)))
print(best(lambda: big.point(lambda v: v // 2)))
PY
)

printf '%-34s %10s %12s %10s\n' "case (best of 5, one thread)" "vips ms" "magick ms" "pillow ms"
printf '%-34s %10s %12s %10s\n' "downscale 4000x3000 -> 400x300" \
  "$(best_ms "$VIPS" resize "$work/input.v" "$work/out.v" 0.1 --kernel lanczos3)" \
  "$(best_ms "$MAGICK" "$work/input.mpc" -filter Lanczos -resize '400x300!' "$work/out.mpc")" \
  "${pil[0]}"
printf '%-34s %10s %12s %10s\n' "downscale 4000x3000 -> 2000x1500" \
  "$(best_ms "$VIPS" resize "$work/input.v" "$work/out.v" 0.5 --kernel lanczos3)" \
  "$(best_ms "$MAGICK" "$work/input.mpc" -filter Lanczos -resize '2000x1500!' "$work/out.mpc")" \
  "${pil[1]}"
printf '%-34s %10s %12s %10s\n' "upscale 400x300 -> 1600x1200" \
  "$(best_ms "$VIPS" resize "$work/small.v" "$work/out.v" 4 --kernel lanczos3)" \
  "$(best_ms "$MAGICK" "$work/small.mpc" -filter Lanczos -resize '1600x1200!' "$work/out.mpc")" \
  "${pil[2]}"
printf '%-34s %10s %12s %10s\n' "fade 4000x3000 (halve components)" \
  "$(best_ms "$VIPS" linear "$work/input.v" "$work/out.v" 0.5 0 --uchar)" \
  "$(best_ms "$MAGICK" "$work/input.mpc" -evaluate Multiply 0.5 "$work/out.mpc")" \
  "${pil[3]}"
printf '%-34s %10s %12s %10s\n' "start-up alone (400x300 average)" \
  "$(best_ms "$VIPS" avg "$work/small.v")" \
  "$(best_ms "$MAGICK" "$work/small.mpc" -format '%[mean]' info:)" "-"
echo "vips and magick include process start, mapping the input and writing the output;"
echo "the last row shows what start-up alone costs them."
