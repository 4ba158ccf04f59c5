#!/usr/bin/env bash
# Installs every Debian package the project needs (build, tests, benchmarks, hosts). Idempotent.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libfftw3-dev
    clang-14 libclang-rt-14-dev
    juce-modules-source juce-tools
    libasound2-dev libjack-jackd2-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libxtst-dev
    libfreetype6-dev libfontconfig1-dev libgl-dev libgtk-3-dev lv2-dev
    xvfb x11-utils xauth fonts-dejavu-core libxcomposite-dev openbox
    jalv jackd2 sox
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 asks about realtime priority; answer it up front.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
