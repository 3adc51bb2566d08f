#!/bin/sh
# The text conversions (MB/s of UTF-8, both directions) and, side by side in one run,
# `qz scramble encode` + `decode` of a 50 MB text file against `cp` + `sync` of the same
# file: prints the times and their ratio (the target is at most 3).
# usage: bench/text_and_scramble.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
for p in qz bench_text; do
  [ -x "$BIN/$p" ] || { echo "no $BIN/$p: build first" >&2; exit 1; }
done

"$BIN/bench_text" --benchmark_min_time=0.3 2>/dev/null |
  awk '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /\/s$/) { rate = $i; sub(/.*=/, "", rate) }
                printf "%-28s %-8s %s\n", $1, $NF, rate }'

dir="$(mktemp -d /tmp/qzscrambleXXXXXX)"
trap 'rm -rf "$dir"' EXIT
# 50 MB of a draw history's kind of text: digits, spaces and Chinese.
line='2024001期 03 07 12 18 25 31 蓝 09 一等奖 6 注 奖池 1,234,567,890 元'
awk -v l="$line" 'BEGIN { while (n < 52428800) { print l; n += length(l) * 1 + 1 } }' \
  >"$dir/src.txt"
head -c 52428800 "$dir/src.txt" >"$dir/text.txt" && rm "$dir/src.txt"
# Keep whole characters: cut to the last full line.
sed -i '$d' "$dir/text.txt"
size=$(wc -c <"$dir/text.txt")

ms() { date +%s%N; }
# Medians of several rounds, interleaved, as a shared machine's noise comes in bursts.
rounds=7
: >"$dir/cp.ms"
: >"$dir/ours.ms"
for _ in $(seq $rounds); do
  rm -f "$dir/copy" "$dir/s.dll" "$dir/back.txt"
  start=$(ms)
  cp "$dir/text.txt" "$dir/copy"
  sync "$dir/copy"
  end=$(ms)
  echo $(((end - start) / 1000000)) >>"$dir/cp.ms"

  start=$(ms)
  "$BIN/qz" scramble encode --type 1 "$dir/text.txt" "$dir/s.dll"
  "$BIN/qz" scramble decode --type 1 "$dir/s.dll" "$dir/back.txt"
  end=$(ms)
  echo $(((end - start) / 1000000)) >>"$dir/ours.ms"
  cmp -s "$dir/text.txt" "$dir/back.txt" || { echo "round trip differs" >&2; exit 1; }
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cp_ms=$(median "$dir/cp.ms")
ours_ms=$(median "$dir/ours.ms")
echo "file: $size bytes, median of $rounds rounds"
echo "qz scramble encode + decode: ${ours_ms} ms"
echo "cp + sync:                   ${cp_ms} ms"
awk -v a="$ours_ms" -v b="$cp_ms" 'BEGIN { if (b > 0) printf "ratio (encode + decode) / (cp + sync): %.2f\n", a / b }'
