#!/usr/bin/env bash
# Runs the built LV2 in jalv on a private dummy JACK server for a few seconds, with its data files
# installed in a temporary home: jalv must find and instantiate the plug-in, expose its stereo
# ports, process audio and exit cleanly.
# usage: jalv-test.sh <Kestralune.lv2 bundle> <data folder>
set -euo pipefail
lv2_dir=$(dirname "$(realpath "$1")") # LV2_PATH names the folder that holds bundles
data_dir=$(realpath "$2")
uri=https://kestralune.audio/plugins/kestralune

work=$(mktemp -d)
jackd_pid=
cleanup() {
    if [ -n "$jackd_pid" ]; then kill "$jackd_pid" 2>/dev/null || true; wait "$jackd_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT


export HOME=$work/home
mkdir -p "$HOME/.config/Application Support/Sablecrest"
cp "$data_dir"/psy*.bin "$HOME/.config/Application Support/Sablecrest/"
# A server of our own, so that nothing else on the machine is disturbed.
export JACK_DEFAULT_SERVER=kestralune-test-$$
export JACK_NO_AUDIO_RESERVATION=1

jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for _ in $(seq 50); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || { echo "jackd did not start:"; cat "$work/jackd.log"; exit 1; }

# jalv runs until its standard input closes.
(sleep 6 | LV2_PATH=$lv2_dir timeout 60 jalv -x -n kestralune "$uri" >"$work/jalv.log" 2>&1; echo $? >"$work/jalv.rc") &
runner=$!

ports=
for _ in $(seq 100); do
    ports=$(jack_lsp kestralune 2>/dev/null || true)
    [ "$(echo "$ports" | grep -c kestralune:)" -ge 4 ] && break
    sleep 0.1
done
echo "$ports"
connected=0
jack_connect system:capture_1 kestralune:audio_in_1 && jack_connect system:capture_2 kestralune:audio_in_2 &&
    jack_connect kestralune:audio_out_1 system:playback_1 && jack_connect kestralune:audio_out_2 system:playback_2 &&
    connected=1
wait "$runner" || true

cat "$work/jalv.log"
rc=$(cat "$work/jalv.rc" 2>/dev/null || echo "no exit status")
[ "$rc" = 0 ] || { echo "jalv exited with $rc"; exit 1; }
for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    echo "$ports" | grep -qx "kestralune:$port" || { echo "missing port $port"; exit 1; }
done
[ "$connected" = 1 ] || { echo "could not connect the plug-in's ports"; exit 1; }
grep -q "Plugin:.*$uri" "$work/jalv.log" || { echo "jalv did not load the plug-in"; exit 1; }
if grep -qiE "error|failed|cannot" "$work/jalv.log"; then
    echo "errors reported:"; grep -iE "error|failed|cannot" "$work/jalv.log"; exit 1
fi
echo "jalv ran the plug-in"
