#!/usr/bin/env bash
# Decoding the later formats (JPEG 2000, WebP, HEIF, AVIF) with the libraries' own
# command-line tools against NSBitmapImageRep, each run a process of its own: wall
# time and peak resident memory (GNU time), best and largest of three runs. The
# photograph is codecs_bench's, whole (4032 x 3024), made into each format by the
# libraries' own encoders. The tools write uncompressed output (PPM, PAM or Y4M);
# heif-convert and avifdec write Y4M, which skips their conversion to RGB.
# Usage: bench/codecs/tools.sh [BUILD_DIR]   (after scripts/build; needs ../shared)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
corpus=${VOQ_TESTDATA:-../shared/testdata}
for tool in opj_compress opj_decompress cwebp dwebp heif-enc heif-convert avifenc avifdec; do
  command -v "$tool" >/dev/null || { echo "tools.sh: $tool is missing (scripts/bootstrap)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "tools.sh: GNU time is missing (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/voq-host" convert "$corpus/jpeg/large/42_IndexError.jpg" "$work/photo.png" >/dev/null
opj_compress -i "$work/photo.png" -o "$work/photo.jp2" -r 10 -I >/dev/null
cwebp -quiet -q 80 "$work/photo.png" -o "$work/photo.webp"
heif-enc -q 50 "$work/photo.png" -o "$work/photo.heic" >/dev/null
avifenc --jobs 1 -s 8 --min 20 --max 30 "$work/photo.png" "$work/photo.avif" >/dev/null

# Best wall time (ms) and largest peak memory (MB) of three runs of the command.
measure() {
  local best="" peak=0
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
    read -r seconds kb <"$work/time"
    ms=$(awk "BEGIN { printf \"%d\", $seconds * 1000 }")
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "$best $((peak / 1024))"
}

printf "%-9s %-30s %8s %8s\n" format decoder "ms" "MB"
row() {
  read -r ms mb < <(measure "${@:3}")
  printf "%-9s %-30s %8s %8s\n" "$1" "$2" "$ms" "$mb"
}
row JPEG2000 "opj_decompress (PPM)" opj_decompress -i "$work/photo.jp2" -o "$work/out.ppm"
row JPEG2000 "NSBitmapImageRep" "$build/bin/decode_once" "$work/photo.jp2"
row WebP "dwebp (PAM)" dwebp "$work/photo.webp" -pam -o "$work/out.pam"
row WebP "NSBitmapImageRep" "$build/bin/decode_once" "$work/photo.webp"
row HEIF "heif-convert (Y4M)" heif-convert "$work/photo.heic" "$work/out.y4m"
row HEIF "NSBitmapImageRep" "$build/bin/decode_once" "$work/photo.heic"
row AVIF "avifdec (Y4M)" avifdec --jobs 1 "$work/photo.avif" "$work/out.y4m"
row AVIF "heif-convert (Y4M)" heif-convert "$work/photo.avif" "$work/out.y4m"
row AVIF "NSBitmapImageRep" "$build/bin/decode_once" "$work/photo.avif"
row - "start-up alone (decode_once -)" "$build/bin/decode_once" -
