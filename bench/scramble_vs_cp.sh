#!/bin/sh
# LFE then GFE of a 100 MB file beside cp + sync of the same 100 MB (both write the data
# and flush it to disk): prints both times and their ratio.
# usage: bench/scramble_vs_cp.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
[ -x "$BIN/bench_conf" ] || { echo "no $BIN/bench_conf: build first" >&2; exit 1; }

dir="$(mktemp -d /tmp/qzconfcpXXXXXX)"
trap 'rm -rf "$dir"' EXIT
head -c 104857600 /dev/urandom >"$dir/src"

# cp + sync, mean of 5 rounds (the source stays in the page cache, as GFE's file does).
total=0
for _ in 1 2 3 4 5; do
  rm -f "$dir/dst"
  start=$(date +%s%N)
  cp "$dir/src" "$dir/dst"
  sync "$dir/dst"
  end=$(date +%s%N)
  total=$((total + (end - start) / 1000000))
done
cp_ms=$((total / 5))
rm -f "$dir/src" "$dir/dst"

# LFE + GFE of a 100 MB file in the same folder, mean of 5 rounds.
ours=$(QZ_BENCH_DIR="$dir" "$BIN/bench_conf" --benchmark_filter='BM_LfeThenGfe100MB' \
  --benchmark_format=csv 2>/dev/null | awk -F, '/BM_LfeThenGfe100MB/ { printf "%d", $3 }')

echo "LFE + GFE, 100 MB:  ${ours} ms"
echo "cp + sync, 100 MB:  ${cp_ms} ms"
awk -v a="$ours" -v b="$cp_ms" 'BEGIN { if (b > 0) printf "ratio (LFE + GFE) / (cp + sync): %.2f\n", a / b }'
