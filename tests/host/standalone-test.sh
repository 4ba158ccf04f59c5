#!/usr/bin/env bash
# Starts the Standalone application on the X display (scripts/host-tests.sh provides one) in a
# temporary home, waits until its window shows the editor, asks it to quit as a terminal's Ctrl+C
# does (JUCE's applications quit cleanly on SIGINT) and expects a clean exit.
# usage: standalone-test.sh <Kestralune standalone executable>
set -euo pipefail
app=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home
mkdir -p "$HOME"
"$app" >"$work/app.log" 2>&1 &
pid=$!

# The application's window carries the plug-in's name as its title; it holds the editor (684 x 800)
# and the application's own options bar. It appears before it takes that size.
window=
width=0
height=0
for _ in $(seq 200); do
    window=$(xwininfo -root -tree | grep -E '^ *0x[0-9a-f]+ "Kestralune":' | grep -E ' [0-9]+x[0-9]+\+' | head -n 1 || true)
    if [ -n "$window" ]; then
        size=$(grep -oE ' [0-9]+x[0-9]+\+' <<<"$window" | head -n 1 | tr -d ' +')
        width=${size%x*}
        height=${size#*x}
        [ "$width" -ge 684 ] && [ "$height" -ge 800 ] && break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the application exited before showing its window"; cat "$work/app.log"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "no window named Kestralune appeared"; cat "$work/app.log"; exit 1; }
echo "window: $window"
if [ "$width" -lt 684 ] || [ "$height" -lt 800 ]; then
    echo "the window ($width x $height) is smaller than the editor (684 x 800)"
    exit 1
fi

sleep 1 # let it run and paint for a moment
kill -0 "$pid" 2>/dev/null || { echo "the application died while running"; cat "$work/app.log"; exit 1; }
kill -INT "$pid"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the application did not quit within 10 s of being asked"
    exit 1
fi
set +e
wait "$pid"
status=$?
set -e
pid=
if [ "$status" -ne 0 ]; then
    echo "the application exited with status $status"
    cat "$work/app.log"
    exit 1
fi
echo "the application showed its window and quit cleanly"
