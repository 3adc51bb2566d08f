#!/bin/sh
# Side by side in one run: every combination line of 49 numbers taken 6 (qz combos
# against Python's itertools.combinations formatting the same lines, and the floor: a
# plain C++ loop writing the same 265 MB, from bench_stream), and seven-position
# tickets over 0-9 with exclusions (qz perms against itertools.product). Timed with
# stdout on /dev/null; the outputs are compared by digest in a separate run. Prints
# wall and CPU time, peak memory and the ratios.
# Usage: bench/side_by_side_generation.sh [BUILD_DIR]   (default build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
exec /usr/bin/python3 - "$BIN" <<'PY'
import hashlib, json, resource, subprocess, sys, time

BIN = sys.argv[1]
QZ = BIN + "/qz"

COMBOS_PY = r'''
import itertools, sys
pool = [" %02d" % n for n in range(1, 50)]
sys.stdout.writelines("".join(c) + "\n" for c in itertools.combinations(pool, 6))
'''

# Position 1 may not hold 0, position 4 neither 3 nor 5: 9 * 10^5 * 8 = 7.2 million.
PERMS_PY = r'''
import itertools, sys
pool = list(range(10))
excluded = {1: {0}, 4: {3, 5}}
allowed = [[str(n) for n in pool if n not in excluded.get(p, ())] for p in range(1, 8)]
sys.stdout.writelines(" ".join(t) + "\n" for t in itertools.product(*allowed))
'''

def timed(cmd):
    """Wall and CPU seconds of cmd with stdout on /dev/null."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

def digest(cmd):
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE)
    d, lines = hashlib.sha256(), 0
    for chunk in iter(lambda: proc.stdout.read(1 << 20), b""):
        d.update(chunk)
        lines += chunk.count(b"\n")
    if proc.wait() != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    return d.hexdigest(), lines

def peak(cmd):
    """Peak resident memory in MiB, the command alone in a fresh child."""
    out = subprocess.run(["/usr/bin/python3", "-c",
        "import resource, subprocess, sys\n"
        "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"] + cmd,
        capture_output=True, text=True, check=True)
    return int(out.stdout) / 1024

def floor():
    """The plain loop of bench_stream: wall and CPU seconds of one pass."""
    out = subprocess.run([BIN + "/bench_stream", "--benchmark_filter=Floor",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True)
    b = json.loads(out.stdout)["benchmarks"][0]
    return b["real_time"] / 1000, b["cpu_time"] / 1000

def compare(title, ours, theirs, with_floor=False):
    print(title)
    o, t = digest(ours), digest(theirs)
    if o != t:
        sys.exit("  outputs differ: %d lines against %d" % (o[1], t[1]))
    print("  same %d lines (sha256 %s...)" % (o[1], o[0][:16]))
    ow, oc = timed(ours)
    tw, tc = timed(theirs)
    print("  qz:     %6.2f s wall  %6.2f s cpu   peak %.1f MiB" % (ow, oc, peak(ours)))
    print("  python: %6.2f s wall  %6.2f s cpu" % (tw, tc))
    print("  ratio:  %6.1fx wall  %6.1fx cpu" % (tw / ow, tc / oc))
    if with_floor:
        fw, fc = floor()
        print("  floor (plain C++ loop, same bytes): %.2f s wall  %.2f s cpu;"
              " qz takes %.1fx its cpu" % (fw, fc, oc / fc))

compare("49 numbers taken 6 (13,983,816 lines, 265 MB)", [QZ, "combos", "1-49", "6"],
        ["/usr/bin/python3", "-c", COMBOS_PY], with_floor=True)
compare("7 positions over 0-9 with exclusions (7,200,000 tickets)",
        [QZ, "perms", "--length", "7", "--pool", "0-9", "--exclude", "1=0", "--exclude", "4=3,5"],
        ["/usr/bin/python3", "-c", PERMS_PY])
PY
