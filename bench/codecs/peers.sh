#!/usr/bin/env bash
# Whole conversions of a 4032x3024 photograph (jpeg/large/42_IndexError.jpg of the test
# corpus), each a process of its own: `voq-host convert` (the plug-in loaded by the host
# run time, as host code converts a file) against libvips, GraphicsMagick, ImageMagick
# and Pillow doing the same job. Wall time (best of N runs) and peak resident memory
# (of that run), in one run of this script, with the ratio ours / peer. Installs the
# peers from Debian when missing.
#
# Usage: bench/codecs/peers.sh [build-dir] [runs]   (default build/ and 5)
# DECODE_ONCE names another decode_once program for the in-process decoding rows.
#
# Like for like: one thread everywhere (VIPS_CONCURRENCY=1, OMP_NUM_THREADS=1,
# MAGICK_THREAD_LIMIT=1; Pillow is single-threaded); JPEG written at quality 80 (ours:
# factor 0.8), 4:2:0, no progressive; PNG at zlib's default level 6 for every tool;
# TIFF uncompressed; GIF at 256 colours with each tool's default dithering (ours: median
# cut + Floyd-Steinberg; vips: libimagequant/quantizr; GraphicsMagick and ImageMagick:
# their own quantiser with dithering on; Pillow: median cut, Floyd-Steinberg). Each
# peer is timed on its ordinary command line, start-up included, as ours is; a
# start-up row gives each tool's fixed cost on a 8x8 picture.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-5}

bench/install_peers.sh libvips-tools graphicsmagick imagemagick python3-pil time

# Debian's tools by full path: another `convert` may come first on PATH.
VIPS=/usr/bin/vips
GM=/usr/bin/gm
MAGICK=/usr/bin/convert-im6.q16
[ -x "$MAGICK" ] || MAGICK=/usr/bin/convert
PYTHON=/usr/bin/python3
TIME=/usr/bin/time
OURS="$build/bin/voq-host"
export VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1

photo=${VOQ_TESTDATA:-../shared/testdata}/jpeg/large/42_IndexError.jpg
[ -f "$photo" ] || { echo "peers.sh: no $photo (set VOQ_TESTDATA)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$photo" "$work/photo.jpg"
"$PYTHON" - "$work" <<'PY'
import sys
from PIL import Image
w = sys.argv[1]
im = Image.open(w + "/photo.jpg")
im.save(w + "/photo.bmp")
im.save(w + "/photo.tif")
Image.new("RGB", (8, 8), (200, 100, 50)).save(w + "/tiny.jpg", quality=80)
PY

# Pillow's job: open, decode, save as the extension says, with the options above.
cat > "$work/pil.py" <<'PY'
import sys
from PIL import Image
src, dst = sys.argv[1], sys.argv[2]
im = Image.open(src)
ext = dst.rsplit(".", 1)[1]
if ext == "jpg":
    im.save(dst, quality=80)
elif ext == "png":
    im.save(dst, compress_level=6)
elif ext == "gif":
    im.convert("P", palette=Image.Palette.ADAPTIVE, colors=256, dither=Image.Dither.FLOYDSTEINBERG).save(dst)
else:
    im.save(dst)
PY

# Prints "seconds kilobytes" of the best of $runs runs of the command: wall time from
# the clock around it, peak resident memory from time(1).
measure() {
  local best="" mem="" start end s kb
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$TIME" -f "%M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; echo "- -"; return; }
    end=$(date +%s%N)
    s=$(awk "BEGIN{print ($end - $start) / 1e9}")
    read -r kb <"$work/t"
    if [ -z "$best" ] || awk "BEGIN{exit !($s < $best)}"; then best=$s; mem=$kb; fi
  done
  echo "$best $mem"
}

tool_command() {  # tool input output
  local in=$2 out=$3
  case "$1" in
    ours) echo "$OURS convert $in $out" ;;
    vips)
      case "$out" in
        *.jpg) echo "$VIPS copy $in $out[Q=80]" ;;
        *.png) echo "$VIPS copy $in $out[compression=6]" ;;
        *) echo "$VIPS copy $in $out" ;;
      esac ;;
    gm)
      case "$out" in
        *.jpg) echo "$GM convert $in -quality 80 $out" ;;
        *.png) echo "$GM convert $in -quality 65 $out" ;;  # zlib level 6, adaptive filter
        *.gif) echo "$GM convert $in -colors 256 $out" ;;
        *) echo "$GM convert $in $out" ;;
      esac ;;
    magick)
      case "$out" in
        *.jpg) echo "$MAGICK $in -quality 80 $out" ;;
        *.png) echo "$MAGICK $in -quality 65 $out" ;;
        *.gif) echo "$MAGICK $in -colors 256 $out" ;;
        *) echo "$MAGICK $in $out" ;;
      esac ;;
    pillow) echo "$PYTHON $work/pil.py $in $out" ;;
  esac
}

jobs=("photo.jpg tif" "photo.jpg png" "photo.jpg bmp" "photo.jpg gif" "photo.jpg jpg"
      "photo.bmp jpg" "photo.tif jpg" "tiny.jpg tif")
tools=(ours vips gm magick pillow)

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs, best wall time, one thread"
printf "%-16s" "job"
for t in "${tools[@]}"; do printf " %16s" "$t s/MB"; done
for t in "${tools[@]:1}"; do printf " %13s" "ours/$t t,m"; done
echo
for job in "${jobs[@]}"; do
  read -r input ext <<<"$job"
  printf "%-16s" "${input%.*}.${input##*.}->$ext"
  declare -A secs=() mems=()
  for t in "${tools[@]}"; do
    # shellcheck disable=SC2046
    read -r s kb <<<"$(measure $(tool_command "$t" "$work/$input" "$work/out-$t.$ext"))"
    secs[$t]=$s
    mems[$t]=$kb
    if [ "$s" = "-" ]; then printf " %16s" "failed"; else printf " %8.3f/%7.1f" "$s" "$(awk "BEGIN{print $kb/1024}")"; fi
  done
  for t in "${tools[@]:1}"; do
    if [ "${secs[$t]}" = "-" ] || [ "${secs[ours]}" = "-" ]; then printf " %13s" "-"; continue; fi
    printf " %6.2f,%6.2f" "$(awk "BEGIN{print ${secs[ours]}/${secs[$t]}}")" \
      "$(awk "BEGIN{print ${mems[ours]}/${mems[$t]}}")"
  done
  echo
  unset secs mems
done

# Decoding alone, in-process, median of $runs after a warm-up: the rep's initWithData
# (bench/codecs/decode_once) against Pillow's Image.open + load on the same files.
echo
echo "decoding in-process (median of $runs after one warm-up)"
printf "%-16s %10s %10s %8s\n" "file" "ours ms" "Pillow ms" "ratio"
for file in photo.jpg photo.bmp; do
  ours=$("${DECODE_ONCE:-$build/bin/decode_once}" "$work/$file" "$runs" | sed -E 's/.* in ([0-9.]+) ms/\1/')
  pil=$("$PYTHON" - "$work/$file" "$runs" <<'PY'
import sys, io, time
from PIL import Image
data = open(sys.argv[1], "rb").read()
runs = int(sys.argv[2])
times = []
for i in range(runs + 1):
    t = time.perf_counter()
    im = Image.open(io.BytesIO(data))
    im.load()
    if i:
        times.append(time.perf_counter() - t)
    del im
times.sort()
print("%.1f" % (times[len(times) // 2] * 1000))
PY
)
  printf "%-16s %10s %10s %8.2f\n" "$file" "$ours" "$pil" "$(awk "BEGIN{print $ours/$pil}")"
done
