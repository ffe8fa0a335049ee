#!/usr/bin/env bash
# Whole jobs, ours against the peers, in one run (see jobs.py): the thumbnail job as
# host code does it (thumbnail.rbs: load a JPEG file, imageByScalingToSize(400, 300),
# JPEGRepresentation, write it) against Pillow's Image.thumbnail, vipsthumbnail and
# `gm convert -thumbnail`, time, peak memory and PSNR.
#
#   bench/jobs/jobs.sh [--runs N] [PHOTO]      after scripts/build
#
# Installs python3-pil, libvips-tools and graphicsmagick from Debian when missing
# (benchmarks only: the build does not need them).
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
bench/install_peers.sh python3-pil libvips-tools graphicsmagick
[ -x build/bin/voq-host ] || { echo "build first: scripts/build" >&2; exit 1; }
[ -f "$photo" ] || { echo "no photograph at $photo" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/jobs/jobs.py "$PWD/build/bin/voq-host" "$(realpath "$photo")" "$work" "$runs"
