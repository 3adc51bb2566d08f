#!/bin/sh
# Regenerates docs/glossary.md from the terms table (tools/terms.cpp) through the built
# qz program; a host test fails while the committed file differs from this output.
# usage: scripts/glossary.sh [BUILD_DIR]   (default: build)
set -eu
cd "$(dirname "$0")/.."
QZ="${1:-build}/bin/qz"
[ -x "$QZ" ] || { echo "no $QZ: build first" >&2; exit 1; }
"$QZ" glossary --format markdown >docs/glossary.md.new
mv docs/glossary.md.new docs/glossary.md
echo "glossary: docs/glossary.md regenerated"
