#!/usr/bin/env bash
# Runs every test: the plain build (engine, plug-in, host tests), the engine again under
# AddressSanitizer + UndefinedBehaviorSanitizer and under ThreadSanitizer, and the data-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

export CCACHE_SLOPPINESS=time_macros  # JUCE uses __DATE__; without this nothing is ever cached
export CCACHE_BASEDIR="$PWD"          # CI builds each clone in a new folder: hash paths relative to it
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=$(nproc)
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== build: engine, plug-in, tools, tests, benchmarks"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DKESTRALUNE_PLUGIN=ON -DKESTRALUNE_BENCH=ON >/dev/null
cmake --build build/ci -j "$jobs"

echo "== tests"
ctest --test-dir build/ci -LE host --output-on-failure -j "$jobs"

echo "== plug-in in real hosts"
bash scripts/host-tests.sh build/ci

echo "== engine under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DKESTRALUNE_SANITIZE=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -L dsp --output-on-failure -j "$jobs"

echo "== engine under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKESTRALUNE_TSAN=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -L dsp -R 'Engine' --output-on-failure -j "$jobs"

echo "== data-file fuzzer"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKESTRALUNE_FUZZ=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -L fuzz --output-on-failure
