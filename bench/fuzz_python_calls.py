#!/usr/bin/env python3
"""Late-bound call fuzzer of the Python module: every member of every class, called with
wrong types and counts, None/Empty/Missing, nested and self-containing lists, 2-D arrays,
odd bounds, long texts and lone surrogates. Run outside CI, with a time budget:

    PYTHONPATH=build/bin python3 bench/fuzz_python_calls.py --seconds 60 [--seed N]

Each worker process runs calls from one seed; the driver restarts a worker that dies and
reports it (a crash is a finding), as it does a call that raises anything but the
expected errors (qz.Error, TypeError, ValueError, OverflowError, RecursionError) or that
hangs. Prints the counts and every finding. Calls run in a scratch folder; members that
write the library's own store or wait on the network are left out.
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

# Members with effects outside the scratch folder or waits a fuzzer should not sit out.
SKIP = {"saveconfig", "putconfig", "getstring"}
EXPECTED = (TypeError, ValueError, OverflowError, RecursionError)


def values(rnd, qz, depth=0):
    """One argument value, hostile more often than not."""
    k = rnd.randrange(22)
    if k == 0:
        return None
    if k == 1:
        return qz.Empty
    if k == 2:
        return qz.Missing
    if k == 3:
        return rnd.choice([0, 1, -1, 2**31 - 1, -(2**31), 2**31, -(2**31) - 1, 2**63, 32767, 32768, 255, 256])
    if k == 4:
        return rnd.choice([0.5, 1.5, -0.5, 1e308, -1e308, float("inf"), float("nan"), 2.5e9])
    if k == 5:
        return rnd.choice(["", "a", "01 02 03", "1,2,3", "双色球", "\ud800", "a\udc00b", "=@=", "x" * 100000])
    if k == 6:
        return "".join(chr(rnd.choice([0x20, 0x30 + rnd.randrange(10), 0x4E00 + rnd.randrange(100), 0xD800, 0xDC00, 0]))
                       for _ in range(rnd.randrange(40)))
    if k == 7:
        return rnd.randrange(-50, 50)
    if k == 8:
        return bool(rnd.randrange(2))
    if k == 9 and depth < 3:
        return [values(rnd, qz, depth + 1) for _ in range(rnd.randrange(6))]
    if k == 10:
        loop = [1]
        loop.append(loop)
        return loop
    if k == 11:
        deep = [1]
        for _ in range(rnd.choice([10, 5000, 100000])):
            deep = [deep]
        return deep
    if k == 12:
        t = rnd.choice(["long", "integer", "double", "byte", "text", "variant"])
        lb = rnd.choice([0, 1, -5, 2**31 - 3, -(2**31)])
        try:
            return qz.Array([rnd.randrange(-3, 40) for _ in range(rnd.randrange(8))], type=t, lbound=lb)
        except (qz.Error,) + EXPECTED:
            return qz.Array(None, type=t)
    if k == 13:
        try:
            return qz.Array.create2d(rnd.randrange(5), rnd.randrange(5), type=rnd.choice(["long", "variant", "text"]),
                                     lbounds=(rnd.choice([0, 1, -3]), rnd.choice([0, 1, 2**31 - 2])))
        except (qz.Error,) + EXPECTED:
            return qz.Array(None)
    if k == 14:
        return qz.Ref(values(rnd, qz, depth + 1) if depth < 3 else 0)
    if k == 15:
        r = qz.Ref()
        r.value = r
        return r
    if k == 16:
        return (1, "2", 3.0)
    if k == 17:
        return b"\x00\xff" * rnd.randrange(4)
    if k == 18:
        return object()
    if k == 19:

        class Index:
            def __index__(self):
                raise ZeroDivisionError("own")

        return Index()
    if k == 20:
        return [rnd.randrange(1, 34) for _ in range(rnd.randrange(1, 12))]
    return rnd.randrange(1, 34)


def worker(seed, seconds, report):
    import qz

    rnd = random.Random(seed)
    qz.set_throttle(0)
    objects = []
    for name in qz.classes():
        try:
            obj = qz.CreateObject(name)
        except qz.Error:
            continue
        members = {}
        for entry in qz.typeinfo(obj):
            if entry.name.lower() not in SKIP:
                members.setdefault(entry.name, max(len(entry.params), members.get(entry.name, 0)))
        objects.append((name, obj, sorted(members.items())))
    deadline = time.time() + seconds
    calls = 0
    while time.time() < deadline:
        name, obj, members = rnd.choice(objects)
        if not members:
            continue
        member, nparams = rnd.choice(members)
        args = [values(rnd, qz) for _ in range(max(0, nparams + rnd.randrange(-2, 3)))]
        where = f"{name}.{member}"
        report.write(f"call {where}\n")
        report.flush()
        try:
            if rnd.randrange(4) == 0:
                setattr(obj, member, args[0] if args else None)
            else:
                target = getattr(obj, member)
                if callable(target):
                    target(*args)
        except qz.Error:
            pass
        except EXPECTED:
            pass
        except ZeroDivisionError as e:  # the fuzzer's own __index__: must come back as itself
            if str(e) != "own":
                report.write(f"finding {where}: {e!r}\n")
        except Exception as e:  # anything else is a finding
            report.write(f"finding {where}: {type(e).__name__}: {e}\n")
        calls += 1
    report.write(f"done {calls}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--worker", type=int)
    ap.add_argument("--worker-seconds", type=float, default=10)
    args = ap.parse_args()
    if args.worker is not None:
        worker(args.worker, args.worker_seconds, sys.stdout)
        return 0
    total, findings, crashes, seed = 0, [], 0, args.seed
    deadline = time.time() + args.seconds
    with tempfile.TemporaryDirectory() as scratch:
        while time.time() < deadline:
            budget = min(10.0, max(1.0, deadline - time.time()))
            try:
                run = subprocess.run([sys.executable, os.path.abspath(__file__), "--worker", str(seed),
                                      "--worker-seconds", str(budget)],
                                     capture_output=True, text=True, cwd=scratch, timeout=budget + 30)
                out, rc = run.stdout, run.returncode
            except subprocess.TimeoutExpired as e:
                out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
                rc = "hang"
            lines = out.splitlines()
            total += sum(1 for line in lines if line.startswith("call "))
            findings += [f"seed {seed}: {line[8:]}" for line in lines if line.startswith("finding ")]
            if rc != 0:
                last = next((line[5:] for line in reversed(lines) if line.startswith("call ")), "?")
                crashes += 1
                why = rc if rc == "hang" else (f"signal {-rc}" if rc < 0 else f"exit {rc}")
                findings.append(f"seed {seed}: {why} in {last}: {run.stderr[-300:] if rc != 'hang' else ''}")
            seed += 1
    print(f"calls: {total}, workers that died or hung: {crashes}, findings: {len(findings)}")
    for f in findings:
        print("  " + f)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
