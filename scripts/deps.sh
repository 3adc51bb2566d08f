#!/bin/sh
# Installs the Debian packages the project builds, tests and benchmarks with.
# Idempotent; run as root (or with sudo available).
set -eu
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
PACKAGES="g++ cmake make pkg-config git ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dev python3-pytest pybind11-dev
  libcurl4-openssl-dev libssl-dev curl libgumbo-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev
  qt6-base-dev libxcb1-dev fonts-wqy-zenhei xvfb xauth
  librsvg2-bin python3-pandas ccache"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
echo "deps: all packages present"
