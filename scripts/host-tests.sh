#!/usr/bin/env bash
# Runs the plug-in's real-host tests (CTest label "host") on a build directory: JUCE's VST3/LV2
# hosting and jalv on a dummy JACK server (the jalv test starts its own server). Without a display
# it starts Xvfb and creates the X atoms that a window manager would, which JUCE's windows expect.
# usage: scripts/host-tests.sh <build dir> [CTest label, default "host"]
set -euo pipefail
build=${1:?usage: scripts/host-tests.sh <build dir> [label]}
label=${2:-host}

xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    display=
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
    done
    [ -n "$display" ] || { echo "no free X display number"; exit 1; }
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; exit 1; }
    # JUCE looks these atoms up without creating them; without a window manager they do not
    # exist and its first window fails with BadAtom. Interning them is enough; -noreset keeps
    # them, since the server otherwise resets whenever its last client disconnects.
    i=0
    for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_STATE WM_CHANGE_STATE \
        _NET_WM_STATE _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_HIDDEN _NET_WM_PING _NET_WM_WINDOW_TYPE \
        _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_ALLOWED_ACTIONS _NET_FRAME_EXTENTS \
        _NET_WORKAREA _MOTIF_WM_HINTS _KDE_NET_WM_WINDOW_TYPE_OVERRIDE _WIN_HINTS KWM_WIN_DECORATION; do
        xprop -root -f "KESTRALUNE_ATOM_$i" 32a -set "KESTRALUNE_ATOM_$i" "$atom"
        i=$((i + 1))
    done
fi

ctest --test-dir "$build" -L "$label" --output-on-failure
