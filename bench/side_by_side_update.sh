#!/bin/sh
# Side by side in one run: a 100 MB signed patch downloaded from the same loopback server
# by qzupdate's own loop (1024-byte chunks with pending events after each, written to a
# temporary file, synced, its signature checked, renamed over qzUp.exe) and by
# `curl -o` (written, not synced, nothing checked); then the signature check alone.
# Prints each one's wall and processor time and throughput, and the ratios updater / curl
# (on a busy machine the processor times are the steadier figure).
# Usage: bench/side_by_side_update.sh [BUILD_DIR]   (default build)
set -eu
cd "$(dirname "$0")/.."
BIN="${1:-build}/bin"
exec /usr/bin/python3 - "$BIN" <<'PY'
import json, subprocess, sys

out = subprocess.run([sys.argv[1] + "/bench_update", "--benchmark_format=json",
                      "--benchmark_repetitions=3",
                      "--benchmark_report_aggregates_only=true"],
                     check=True, stdout=subprocess.PIPE).stdout
runs = {b["run_name"].split("/")[0]: b for b in json.loads(out)["benchmarks"]
        if b.get("aggregate_name") == "median"}
for name in ("BM_DownloadThroughUpdater", "BM_DownloadWithCurl", "BM_VerifySignedPatch"):
    b = runs[name]
    if b.get("error_occurred"):
        sys.exit("%s: %s" % (name, b.get("error_message")))
    cpu = b.get("own_cpu_ms", b["cpu_time"])
    print("%-28s %8.1f ms wall %8.1f ms cpu  %7.1f MB/s" %
          (name, b["real_time"], cpu, b["bytes_per_second"] / 1e6))
ratio = runs["BM_DownloadThroughUpdater"]["real_time"] / runs["BM_DownloadWithCurl"]["real_time"]
cpuRatio = (runs["BM_DownloadThroughUpdater"]["own_cpu_ms"] /
            runs["BM_DownloadWithCurl"]["own_cpu_ms"])
print("updater / curl: %.2fx the wall time, %.2fx the processor time" % (ratio, cpuRatio))
PY
