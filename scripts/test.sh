#!/usr/bin/env bash
# Runs every test: the plain build (engine, plug-in, host tests), the engine and the editor's unit
# tests again under AddressSanitizer + UndefinedBehaviorSanitizer, and the plug-in's host stress
# test with them, the engine under ThreadSanitizer, and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

export CCACHE_SLOPPINESS=time_macros  # JUCE uses __DATE__; without this nothing is ever cached
export CCACHE_BASEDIR="$PWD"          # CI builds each clone in a new folder: hash paths relative to it
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=$(nproc)

# Every test run adds its ctest summary to one tally, printed at the end.
passed=0
failed=0
counted() {
    local log status
    log=$(mktemp)
    set +e
    "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    rm -f "$log"
    if [ -n "$line" ]; then
        local f t
        f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
        t=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
        passed=$((passed + t - f))
        failed=$((failed + f))
    fi
    if [ "$status" -ne 0 ]; then
        echo "$passed passed, $((failed > 0 ? failed : 1)) failed"
        exit "$status"
    fi
}
launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== build: engine, plug-in, tools, tests, benchmarks"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DKESTRALUNE_PLUGIN=ON -DKESTRALUNE_BENCH=ON >/dev/null
cmake --build build/ci -j "$jobs"

echo "== tests"
counted ctest --test-dir build/ci -LE host --output-on-failure -j "$jobs"

echo "== plug-in in real hosts"
counted bash scripts/host-tests.sh build/ci

echo "== engine under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DKESTRALUNE_SANITIZE=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    counted ctest --test-dir build/asan -L dsp --output-on-failure -j "$jobs"

echo "== editor and preset bar under AddressSanitizer and UndefinedBehaviorSanitizer"
# The JUCE-based unit test programs, painted headless, and the host stress test run below with both
# bundles: one build, so that the plug-in's and the hosting's JUCE compile side by side.
cmake -S . -B build/asan-ui -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DKESTRALUNE_SANITIZE=ON -DKESTRALUNE_PLUGIN=ON -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/asan-ui -j "$jobs" --target kestralune_sanitized_ui_tests HostStressTest
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    counted ctest --test-dir build/asan-ui -L 'editor|presets' --output-on-failure -j "$jobs"

echo "== plug-in under a busy host's threads, under AddressSanitizer and UndefinedBehaviorSanitizer"
# The stress test and both bundles from the sanitized tree above. JUCE's own LV2 hosting is not
# clean under ThreadSanitizer, so this run uses AddressSanitizer; leaks are left to the unit tests
# (the host side, lilv and X11, keeps allocations to the end).
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    counted bash scripts/host-tests.sh build/asan-ui stress

echo "== engine under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DKESTRALUNE_TSAN=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs"
# The engine's shared data and the FFT setup are the only things several threads touch.
TSAN_OPTIONS=halt_on_error=1 counted ctest --test-dir build/tsan -L dsp -R 'Engine|Thread|Setup' --output-on-failure -j "$jobs"

echo "== fuzzers: data file, user preset file, host state blob"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DKESTRALUNE_FUZZ=ON -DKESTRALUNE_PLUGIN=OFF -DKESTRALUNE_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target DataFileFuzz DataFileFuzzSeeds PresetFileFuzz StateBlobFuzz
counted ctest --test-dir build/fuzz -L fuzz --output-on-failure

echo "$passed passed, $failed failed"
