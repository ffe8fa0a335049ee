#!/usr/bin/env bash
# Our high-quality scaling against the fair peers, like for like, in one run:
# Pillow on premultiplied RGBa (Image.resize, LANCZOS, reducing_gap none, 2 and 3) and
# libvips in-process (vips_resize, Lanczos-3, gap 0, 2 and 3, evaluated into memory, so
# neither start-up nor file formats count), on one thread (VIPS_CONCURRENCY=1; Pillow has
# one), then libvips on as many threads as ours uses. Quality is the PSNR of R, G, B
# against a direct double-precision Lanczos-3 (build/bin/scaling_peers prints the table).
#
#   bench/scaling/peers.sh [--runs N] [PHOTO]      after scripts/build
#
# Installs python3-pil and libvips-dev from Debian when missing (benchmarks only: the
# build does not need them).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=9
photo=../shared/testdata/jpeg/large/42_IndexError.jpg
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    *) photo=$1; shift ;;
  esac
done
bench/install_peers.sh python3-pil libvips-dev
[ -x build/bin/scaling_peers ] || { echo "build first: scripts/build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/vips_peer" bench/scaling/vips_peer.c $(pkg-config --cflags --libs vips)
build/bin/scaling_peers --write-inputs "$work" "$photo"
threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))
: > "$work/results.tsv"
while IFS=$'\t' read -r name input w h ow oh; do
  for gap in 0 2 3; do
    out="$work/$name.pillow-$gap.rgba"
    ms=$(/usr/bin/python3 bench/scaling/pillow_peer.py "$input" "$w" "$h" "$out" "$ow" "$oh" "$gap" "$runs")
    printf '%s\tPillow-9-RGBa-gap-%s\t%s\t%s\n' "$name" "$gap" "$ms" "$out" >> "$work/results.tsv"
    out="$work/$name.vips-$gap.rgba"
    ms=$(VIPS_CONCURRENCY=1 "$work/vips_peer" "$input" "$w" "$h" "$out" "$ow" "$oh" "$gap" "$runs")
    printf '%s\tlibvips-1-thread-gap-%s\t%s\t%s\n' "$name" "$gap" "$ms" "$out" >> "$work/results.tsv"
  done
  out="$work/$name.vips-threads.rgba"
  ms=$(VIPS_CONCURRENCY=$threads "$work/vips_peer" "$input" "$w" "$h" "$out" "$ow" "$oh" 2 "$runs")
  printf '%s\tlibvips-%s-threads-gap-2\t%s\t%s\n' "$name" "$threads" "$ms" "$out" >> "$work/results.tsv"
done < "$work/cases.tsv"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
build/bin/scaling_peers --compare "$work" --runs "$runs" "$photo"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
