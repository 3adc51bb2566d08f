#!/bin/sh
# qz analyze --format csv of a generated 10,000-draw history, side by side with an awk
# program computing the same per-draw columns: prints both times, draws per second,
# the ratio, and whether the two tables agree; then the time of `qz analyze` on the
# embedded sample.
# usage: bench/bench_analyze.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
[ -x "$BIN/qz" ] || { echo "no $BIN/qz: build first" >&2; exit 1; }
DRAWS=10000

dir="$(mktemp -d /tmp/qzanalyzeXXXXXX)"
trap 'rm -rf "$dir"' EXIT

# A synthetic 6-of-33 + 1-of-16 history, oldest first, from a fixed linear congruential
# generator so every run measures the same file.
awk -v n="$DRAWS" 'BEGIN {
  s = 12345
  for (i = 1; i <= n; i++) {
    for (k = 1; k <= 33; k++) pool[k] = k
    for (k = 1; k <= 6; k++) {
      s = (s * 1103515245 + 12345) % 2147483648
      j = k + int(s / 2147483648 * (34 - k))
      t = pool[k]; pool[k] = pool[j]; pool[j] = t
    }
    for (a = 1; a <= 6; a++) for (b = a + 1; b <= 6; b++)
      if (pool[b] < pool[a]) { t = pool[a]; pool[a] = pool[b]; pool[b] = t }
    s = (s * 1103515245 + 12345) % 2147483648
    printf "%d,2000-01-01,%02d,%02d,%02d,%02d,%02d,%02d,+,%02d\n", 1000000 + i,
      pool[1], pool[2], pool[3], pool[4], pool[5], pool[6], 1 + int(s / 2147483648 * 16)
  }
}' >"$dir/history.csv"

best() {  # best wall time in ms of 5 runs of the command line "$@"
  b=""
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

# The same columns in awk: sum, tail, AC, span, odd and even sums, odd:even, big:small
# (above 16), route 0:1:2, primes, neighbouring pairs, longest run, repeats and
# neighbours against the previous draw, total omission (draws since each number).
cat >"$dir/stats.awk" <<'EOF'
function prime(x,  d) { if (x < 4) return 1; for (d = 2; d * d <= x; d++) if (x % d == 0) return 0; return 1 }
BEGIN { FS = "," }
{
  n = 6; sum = 0; qh = 0; oh = 0; even = 0; big = 0; r0 = 0; r1 = 0; r2 = 0; pr = 0
  for (k = 1; k <= n; k++) {
    x[k] = $(k + 2) + 0; sum += x[k]
    if (x[k] % 2 == 1) qh += x[k]; else { oh += x[k]; even++ }
    if (x[k] > 16) big++
    r = x[k] % 3; if (r == 0) r0++; else if (r == 1) r1++; else r2++
    if (prime(x[k])) pr++
  }
  split("", seen); dist = 0; pairs = 0
  for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) {
    d = x[a] - x[b]; if (d < 0) d = -d
    if (!(d in seen)) { seen[d] = 1; dist++ }
    if (d == 1) pairs++
  }
  lo = x[1]; hi = x[1]
  for (k = 2; k <= n; k++) { if (x[k] < lo) lo = x[k]; if (x[k] > hi) hi = x[k] }
  run = 1; cur = 1
  for (k = 1; k < n; k++) { if (x[k + 1] == x[k] + 1) cur++; else cur = 1; if (cur > run) run = cur }
  rep = ""; nb = ""
  if (NR > 1) {
    rep = 0; nb = 0
    for (a = 1; a <= n; a++) for (b = 1; b <= n; b++) {
      if (x[a] == p[b]) rep++
      d = x[a] - p[b]; if (d == 1 || d == -1) nb++
    }
  }
  om = 0
  for (k = 1; k <= n; k++) om += (x[k] in last) ? NR - 1 - last[x[k]] : NR - 1
  for (k = 1; k <= n; k++) { last[x[k]] = NR; p[k] = x[k] }
  printf "%s,%s,%02d %02d %02d %02d %02d %02d,%s,%d,%d,%d,%d,%d,%d,%d:%d,%d:%d,%d:%d:%d,%d,%d,%d,%s,%s,%d\n",
    $1, $2, x[1], x[2], x[3], x[4], x[5], x[6], $10, sum, sum % 10, dist - (n - 1), hi - lo,
    qh, oh, n - even, even, big, n - big, r0, r1, r2, pr, pairs, run, rep, nb, om
}
EOF

"$BIN/qz" analyze --format csv --no-summary "$dir/history.csv" | grep -v '^#' | tail -n +2 >"$dir/ours.csv"
awk -f "$dir/stats.awk" "$dir/history.csv" >"$dir/awk.csv"
if cmp -s "$dir/ours.csv" "$dir/awk.csv"; then same=yes; else same=NO; fi

ours=$(best "$BIN/qz" analyze --format csv "$dir/history.csv")
theirs=$(best awk -f "$dir/stats.awk" "$dir/history.csv")
sample=$(best "$BIN/qz" analyze)

echo "qz analyze --format csv, $DRAWS draws:  ${ours} ms  ($(awk -v n=$DRAWS -v t="$ours" 'BEGIN { if (t > 0) printf "%d", n * 1000 / t; else print "n/a" }') draws/s)"
echo "awk, the same columns:               ${theirs} ms"
awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "ratio qz / awk: %.2f\n", a / b }'
echo "tables identical: $same"
echo "qz analyze on the embedded sample (520 draws, aligned table): ${sample} ms"
[ "$same" = yes ]
