#!/bin/sh
# Side by side with Python doing the same work: every combination line of 49 numbers
# taken 6 (qz combos against itertools.combinations), and seven-position tickets over
# 0-9 with exclusions (qz perms against itertools.product). Both sides write the same
# lines (checked by digest); the script prints wall and CPU time, peak memory and the
# ratio. Usage: bench/side_by_side_generation.sh [BUILD_DIR]   (default build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
exec /usr/bin/python3 - "$BIN/qz" <<'PY'
import hashlib, os, resource, subprocess, sys, time

QZ = sys.argv[1]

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

def run(cmd, env=None):
    """Runs cmd with stdout digested; returns (digest, lines, wall, cpu)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, env=env)
    digest, lines = hashlib.sha256(), 0
    while True:
        chunk = proc.stdout.read(1 << 20)
        if not chunk:
            break
        digest.update(chunk)
        lines += chunk.count(b"\n")
    if proc.wait() != 0:
        sys.exit("failed: %s" % " ".join(cmd))
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return digest.hexdigest(), lines, wall, cpu

def compare(title, ours, theirs):
    print(title)
    o = run(ours)
    t = run(theirs)
    if o[:2] != t[:2]:
        sys.exit("  outputs differ: %d lines against %d" % (o[1], t[1]))
    print("  same %d lines (sha256 %s...)" % (o[1], o[0][:16]))
    print("  qz:     %6.2f s wall  %6.2f s cpu" % (o[2], o[3]))
    print("  python: %6.2f s wall  %6.2f s cpu" % (t[2], t[3]))
    print("  ratio:  %6.1fx wall  %6.1fx cpu" % (t[2] / o[2], t[3] / o[3]))
    # Most of qz's time is the kernel faulting in the result's memory page by page; the
    # same binary with glibc placing its heap on transparent huge pages shows the rest.
    h = run(ours, dict(os.environ, GLIBC_TUNABLES="glibc.malloc.hugetlb=1"))
    if h[:2] != t[:2]:
        sys.exit("  outputs differ with huge pages")
    print("  qz, heap on huge pages: %6.2f s wall  %6.2f s cpu  (ratio %.1fx wall, %.1fx cpu)"
          % (h[2], h[3], t[2] / h[2], t[3] / h[3]))

# Peak memory is measured separately, each command in a fresh child of its own.
def peak(cmd):
    out = subprocess.run(["/usr/bin/python3", "-c",
        "import resource, subprocess, sys\n"
        "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)\n"
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"] + cmd,
        capture_output=True, text=True, check=True)
    return int(out.stdout) / 1024

combos = [QZ, "combos", "1-49", "6"]
perms = [QZ, "perms", "--length", "7", "--pool", "0-9", "--exclude", "1=0", "--exclude", "4=3,5"]
compare("49 numbers taken 6 (13,983,816 lines)", combos, ["/usr/bin/python3", "-c", COMBOS_PY])
compare("7 positions over 0-9 with exclusions (7,200,000 tickets)", perms,
        ["/usr/bin/python3", "-c", PERMS_PY])
print("peak memory: qz combos %.0f MiB, qz perms %.0f MiB" % (peak(combos), peak(perms)))
PY
