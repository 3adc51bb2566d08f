#!/bin/sh
# Real-life histories whole-process: a generated 10,000-draw 6-of-33 + 1-of-16 file as a
# results site exports it (GBK header, newest first, numbers in drawn order), read by
# qz analyze, qz omission and qz trend --svg; and the omission table side by side with
# an awk program computing the same columns (hits, hits in windows, current and maximum
# omission) from the same file: both times, the ratio, and whether the columns agree.
# usage: bench/bench_history.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
[ -x "$BIN/qz" ] || { echo "no $BIN/qz: build first" >&2; exit 1; }
DRAWS=10000

dir="$(mktemp -d /tmp/qzhistoryXXXXXX)"
trap 'rm -rf "$dir"' EXIT

# 期号,日期,红球,,,,,,蓝球 in GBK, then the draws newest first, reds in drawn order.
printf '\306\332\272\305,\310\325\306\332,\272\354\307\362,,,,,,\300\266\307\362\r\n' >"$dir/history.csv"
awk -v n="$DRAWS" 'BEGIN {
  s = 777
  for (i = n; i >= 1; i--) {
    for (k = 1; k <= 33; k++) pool[k] = k
    line = sprintf("%d,%04d-%02d-%02d", 2000000 + i, 1990 + int(i / 160), 1 + int(i / 13) % 12, 1 + i % 28)
    for (k = 1; k <= 6; k++) {
      s = (s * 1103515245 + 12345) % 2147483648
      j = k + int(s / 2147483648 * (34 - k))
      t = pool[k]; pool[k] = pool[j]; pool[j] = t
      line = line sprintf(",%02d", pool[k])
    }
    s = (s * 1103515245 + 12345) % 2147483648
    printf "%s,%02d\r\n", line, 1 + int(s / 2147483648 * 16)
  }
}' >>"$dir/history.csv"

best() {  # best wall time in ms of 5 runs of the command line "$@"
  b=""
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$b" ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
  done
  echo "$b"
}

# The same columns in awk, oldest draw first (the file is newest first).
cat >"$dir/omission.awk" <<'AWK'
BEGIN { FS = "," }
NR > 1 {
  sub(/\r$/, "")
  rows[++n] = $0
}
END {
  for (i = n; i >= 1; i--) {
    split(rows[i], f, ",")
    d = n - i  # 0 = oldest
    for (k = 3; k <= 8; k++) hit("main", f[k] + 0, d)
    hit("second", f[9] + 0, d)
  }
  for (x = 1; x <= 33; x++) out("main", x)
  for (x = 1; x <= 16; x++) out("second", x)
}
function hit(z, x, d,  key) {
  key = z SUBSEP x
  if (!(key in last)) last[key] = -1
  if (d - last[key] - 1 > gap[key]) gap[key] = d - last[key] - 1
  last[key] = d; hits[key]++
  if (d >= n - 30) w30[key]++
  if (d >= n - 50) w50[key]++
  if (d >= n - 100) w100[key]++
}
function out(z, x,  key, cur) {
  key = z SUBSEP x
  cur = (key in last) ? n - 1 - last[key] : n
  if (cur > gap[key]) gap[key] = cur
  printf "%s,%d,%d,%d,%d,%d,%d,%d\n", z, x, hits[key], w30[key], w50[key], w100[key], cur, gap[key]
}
AWK

"$BIN/qz" omission --game ssq --format csv "$dir/history.csv" | tail -n +2 | cut -d, -f1-6,8,9 >"$dir/ours.csv"
awk -f "$dir/omission.awk" "$dir/history.csv" >"$dir/awk.csv"
if cmp -s "$dir/ours.csv" "$dir/awk.csv"; then same=yes; else same=NO; fi

analyze=$(best "$BIN/qz" analyze --game ssq --format csv "$dir/history.csv")
omission=$(best "$BIN/qz" omission --game ssq "$dir/history.csv")
theirs=$(best awk -f "$dir/omission.awk" "$dir/history.csv")
trend=$(best "$BIN/qz" trend --game ssq --svg "$dir/trend.svg" "$dir/history.csv")

echo "file: $DRAWS draws of 6 of 33 + 1 of 16, GBK header, newest first, drawn order ($(wc -c <"$dir/history.csv") bytes)"
echo "qz analyze --format csv:   ${analyze} ms  ($(awk -v n=$DRAWS -v t="$analyze" 'BEGIN { if (t > 0) printf "%d", n * 1000 / t; else print "n/a" }') draws/s)"
echo "qz omission (table):       ${omission} ms"
echo "awk, the omission columns: ${theirs} ms"
awk -v a="$omission" -v b="$theirs" 'BEGIN { if (b > 0) printf "ratio qz omission / awk: %.2f\n", a / b }'
echo "omission columns identical: $same"
echo "qz trend --svg (last 50):  ${trend} ms"
[ "$same" = yes ]
