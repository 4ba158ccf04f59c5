#!/usr/bin/env bash
# Installs what is needed, builds the plug-in and its data, installs both for the current user
# and renders a demonstration file through the installed plug-in in a real (VST3) host.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DKESTRALUNE_PLUGIN=ON -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

bash scripts/install-plugin.sh build/release

# Hosts the installed VST3, renders a generated test signal through it, prints where the file is.
build/release/tools/render/kestralune-render \
    --set distance=60 --set horizontal=-40 --set vertical=20 --set bigEvent=50 \
    --output "$PWD/kestralune-demo.wav"
