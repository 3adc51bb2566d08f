#!/bin/sh
# Side by side in one run: the condition filter with eight conditions over all
# 1,107,568 combinations of 33 taken 6 — qz filter generating them in-process, and
# qz combos piped into qz filter - — against the same filter written with
# itertools.combinations and plain Python predicates. The outputs are compared by
# digest, then timed with stdout on /dev/null; prints the ratios and lines per second.
# Usage: bench/side_by_side_filter.sh [BUILD_DIR]   (default build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
exec /usr/bin/python3 - "$BIN/qz" <<'PY'
import hashlib, resource, subprocess, sys, time

QZ = sys.argv[1]
CONDITIONS = ["--sum", "90..130", "--odd-even", "3:3,4:2,2:4", "--big-small", "3:3,4:2,2:4",
              "--ac", "6..10", "--span", "20..32", "--primes", "1..3", "--run", "1..2",
              "--kill", "1,33"]

FILTER_PY = r'''
import itertools, sys
PRIMES = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31}   # IsZS over 1-33: 1 counts
def ac(c):
    return len({abs(a - b) for a, b in itertools.combinations(c, 2)}) - (len(c) - 1)
def run(c):
    best = cur = 1
    for a, b in zip(c, c[1:]):
        cur = cur + 1 if b == a + 1 else 1
        best = max(best, cur)
    return best
def keep(c):
    odd = sum(n % 2 for n in c)
    big = sum(n > 16 for n in c)
    return (90 <= sum(c) <= 130 and odd in (2, 3, 4) and big in (2, 3, 4)
            and 6 <= ac(c) <= 10 and 20 <= c[-1] - c[0] <= 32
            and 1 <= sum(n in PRIMES for n in c) <= 3 and run(c) <= 2
            and 1 not in c and 33 not in c)
sys.stdout.writelines("".join(" %02d" % n for n in c) + "\n"
                      for c in itertools.combinations(range(1, 34), 6) if keep(c))
'''

def shell(cmd):
    return ["/bin/sh", "-c", cmd]

def timed(cmd):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def digest(cmd):
    out = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         check=True).stdout
    return hashlib.sha256(out).hexdigest(), out.count(b"\n")

quoted = " ".join(CONDITIONS)
runs = [
    ("qz filter (generated in-process)", [QZ, "filter"] + CONDITIONS),
    ("qz combos | qz filter -", shell("%s combos 1-33 6 | %s filter - %s" % (QZ, QZ, quoted))),
    ("python itertools + predicates", ["/usr/bin/python3", "-c", FILTER_PY]),
]
print("eight conditions over 33 taken 6 (1,107,568 lines): " + quoted)
digests = {digest(cmd) for _, cmd in runs}
if len(digests) != 1:
    sys.exit("  outputs differ: %s" % sorted(digests))
(d, kept), = digests
print("  all keep the same %d lines (sha256 %s...)" % (kept, d[:16]))
times = [(name, timed(cmd)) for name, cmd in runs]
python = times[-1][1]
for name, (wall, cpu) in times:
    print("  %-34s %6.3f s wall %6.3f s cpu  %6.1f M lines/s (cpu)  ratio %6.1fx wall %6.1fx cpu"
          % (name, wall, cpu, 1107568 / cpu / 1e6, python[0] / wall, python[1] / cpu))
PY
