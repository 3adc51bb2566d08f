#!/usr/bin/env python3
"""Command-line fuzzer of qz: every command with random, hostile options and arguments
(huge and negative numbers, ranges turned round, Chinese, bytes that are not UTF-8, '-'
with random input, devices and folders as files). Run outside CI, with a time budget:

    python3 bench/fuzz_qz_cli.py --seconds 60 [--qz build/bin/qz] [--seed N]

A finding is a run that ends by a signal, hangs, exits with a status other than 0, 1 or
2, fails without a message on stderr, or prints a message and still exits 0. Each run
gets 10 s, 512 MB of data and the scratch folder as its working folder.
"""
import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

COMMANDS = {
    "analyze": ["--format", "--game", "--lang", "--last", "--print-sample", "--json"],
    "stats": ["--json", "--game"],
    "combos": ["--count", "--dan", "--limit"],
    "perms": ["--length", "--pool", "--count"],
    "wheel": ["--pool-size", "--take", "--limit"],
    "filter": ["--sum", "--odd-even", "--ac", "--dan", "--kill", "--pool", "--take", "--zones",
               "--last", "--repeats", "--count", "--lang"],
    "omission": ["--game", "--window", "--format", "--lang"],
    "trend": ["--game", "--last", "--svg", "--lang", "--color"],
    "glossary": ["--format"],
    "config": ["--file"],
    "scramble": ["--type"],
    "call": ["--json", "--set"],
}
WORDS = ["0", "1", "-1", "6", "33", "1-33", "33-1", "1-0", "0-9", "2147483647", "-2147483648",
         "99999999999999999999", "3:3,4:2", "90..130", "130..90", "1,33", "03 07 12 18 25 31",
         "ssq", "dlt", "3d", "zh", "en", "csv", "json", "table", "markdown", "-", "", "双色球",
         "\udcff\udcfe", "x" * 5000, "/dev/zero", "/dev/full", ".", "/", "missing.txt",
         "lines.txt", "hist.csv", "get", "put", "dump", "save", "K", "V=1", "@", "encode",
         "decode", "qzcalc.clsJBJS", "qzdata.clsNum", "qzconf.clsCP", "GetAC", "Sum",
         "long[]:", "long[-2147483648 To 2147483647]:", "text:abc", "integer:70000", "always",
         "--help", "--bogus", "nan", "1e308"]


def arg(rnd):
    w = rnd.choice(WORDS)
    return w.encode("utf-8", "surrogateescape")


def one_run(rnd, qz, scratch):
    name = rnd.choice(sorted(COMMANDS))
    argv = [qz, name]
    for _ in range(rnd.randrange(7)):
        if rnd.randrange(2):
            argv.append(rnd.choice(COMMANDS[name]).encode())
        argv.append(arg(rnd))
    stdin = rnd.choice([b"", b" 01 02 03 04 05 06\n" * rnd.randrange(50), os.urandom(rnd.randrange(200)),
                        "2024001,03 07 12 18 25 31,09\n".encode() * rnd.randrange(30)])
    return argv, stdin


def limits():
    resource.setrlimit(resource.RLIMIT_DATA, (512 << 20, 512 << 20))
    resource.setrlimit(resource.RLIMIT_FSIZE, (64 << 20, 64 << 20))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--qz", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "qz"))
    ap.add_argument("--seed", type=int, default=int(time.time()))
    args = ap.parse_args()
    qz = os.path.abspath(args.qz)
    rnd = random.Random(args.seed)
    runs, statuses, findings = 0, {}, []
    deadline = time.time() + args.seconds
    with tempfile.TemporaryDirectory() as scratch:
        with open(os.path.join(scratch, "lines.txt"), "w") as f:
            f.write(" 01 02 03 04 05 06\n 01 02 03 04 05 07\n 03 09 12 22 30 33\n")
        with open(os.path.join(scratch, "hist.csv"), "w") as f:
            f.write("2024001,03 07 12 18 25 31,09\n2024002,01 02 03 04 05 06,16\n")
        while time.time() < deadline:
            argv, stdin = one_run(rnd, qz, scratch)
            shown = " ".join(a.decode("utf-8", "backslashreplace")[:40] if isinstance(a, bytes) else a
                             for a in argv[1:])
            try:
                r = subprocess.run(argv, input=stdin, capture_output=True, cwd=scratch, timeout=10,
                                   preexec_fn=limits)
            except subprocess.TimeoutExpired:
                findings.append(f"hang: qz {shown}")
                continue
            runs += 1
            statuses[r.returncode] = statuses.get(r.returncode, 0) + 1
            err = r.stderr.decode("utf-8", "replace")
            if r.returncode < 0:
                findings.append(f"signal {-r.returncode}: qz {shown}")
            elif r.returncode not in (0, 1, 2):
                findings.append(f"exit {r.returncode}: qz {shown}")
            elif r.returncode != 0 and not err.strip():
                findings.append(f"exit {r.returncode} without a message: qz {shown}")
            elif r.returncode == 0 and ("error" in err.lower().split(":")[0]):
                findings.append(f"exit 0 after an error message: qz {shown}: {err[:120]}")
    print(f"runs: {runs}, exit statuses: {dict(sorted(statuses.items()))}, findings: {len(findings)}")
    for f in findings[:50]:
        print("  " + f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
