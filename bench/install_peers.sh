#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are missing: the peer tools and
# libraries the benchmarks compare against (the build and the tests need none of them).
# Usage, from a benchmark script: bench/install_peers.sh python3-pil libvips-tools ...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
