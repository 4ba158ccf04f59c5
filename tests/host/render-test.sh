#!/usr/bin/env bash
# kestralune-render through the built bundles: renders a generated signal with parameter settings
# into a WAV of the signal's length plus the 3.1 s tail; refuses unknown parameters and values
# outside a parameter's range; never replaces what is not a regular file nor its own input, leaves
# the target as it was when a write fails; refuses a WAV that claims more audio than it holds;
# says why audio came out unchanged; connects to no X display.
# usage: render-test.sh <kestralune-render> <Kestralune.vst3 bundle> <Kestralune.lv2 bundle> <data folder>
set -euo pipefail
render=$(realpath "$1") vst3=$(realpath "$2") lv2=$(realpath "$3") data=$(realpath "$4")

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home
userData="$HOME/.config/Application Support/Sablecrest"
mkdir -p "$userData"
cp "$data"/psy*.bin "$userData/"

failed() { echo "$*"; exit 1; }
# Runs the tool, which must fail with a message containing each further argument after "--".
refused() {
    local args=() log=$work/refused.log
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    if "$render" "${args[@]}" >"$log" 2>&1; then cat "$log"; failed "accepted: ${args[*]}"; fi
    for text in "$@"; do grep -qF -- "$text" "$log" || { cat "$log"; failed "no \"$text\" in the message for: ${args[*]}"; }; done
}

for bundle in "$vst3" "$lv2"; do
    out=$work/$(basename "$bundle").wav
    "$render" --plugin "$bundle" --seconds 1 --set distance=60 --set horizontal=-40 --output "$out" | tee "$work/log"
    grep -q "^Rendered $out" "$work/log"
    if grep -q "unchanged" "$work/log"; then failed "the plug-in passed the audio through"; fi
    [ "$(soxi -c "$out")" = 2 ] && [ "$(soxi -r "$out")" = 48000 ] && [ "$(soxi -s "$out")" = $((48000 + 148800)) ] ||
        failed "unexpected WAV: $(soxi "$out")"
done
cmp "$work/$(basename "$vst3").wav" "$work/$(basename "$lv2").wav" || failed "VST3 and LV2 renders differ"
rendered=$work/$(basename "$vst3").wav

# With Plugin Bypass On the audio comes out unchanged, and the tool says why.
for bundle in "$vst3" "$lv2"; do
    "$render" --plugin "$bundle" --seconds 1 --set pluginBypass=On --output "$work/bypassed.wav" >"$work/log"
    grep -q "unchanged: Plugin Bypass is On" "$work/log" || { cat "$work/log"; failed "$(basename "$bundle"): no bypass note"; }
done

# An input file is read, and its length kept.
"$render" --plugin "$vst3" --input "$rendered" --output "$work/again.wav" >/dev/null
[ "$(soxi -s "$work/again.wav")" = $((48000 + 2 * 148800)) ] || failed "input length not kept"

# Failures are reported, not rendered.
for args in "--set nothing=1" "--plugin $work/missing.vst3" "--bogus" "--rate 384000"; do
    # shellcheck disable=SC2086
    if "$render" --plugin "$vst3" --seconds 1 --output "$work/bad.wav" $args >/dev/null 2>&1; then
        failed "accepted: $args"
    fi
done

# Parameter values: a plain number in the parameter's own units within its range, or a switch
# position; the message names the parameter, the value and the range. Both formats.
for bundle in "$vst3" "$lv2"; do
    for setting in distance=500 distance=0x40 distance=5abc distance= distance=nan distance=inf distance=-0.5 \
        horizontal=--5 horizontal=101 outputGain=-24.5; do
        parameter=${setting%%=*} value=${setting#*=}
        case $parameter in
            distance) range="0 to 100" name=Distance ;;
            horizontal) range="-100 to 100" name=Horizontal ;;
            outputGain) range="-24 to 24" name="Output Gain" ;;
        esac
        refused --plugin "$bundle" --seconds 0.1 --output "$work/bad.wav" --set "$setting" -- "$name" "\"$value\"" "$range"
    done
    for setting in safetyLimiter=0.9 safetyLimiter=yes pluginBypass=2 pluginBypass=; do
        refused --plugin "$bundle" --seconds 0.1 --output "$work/bad.wav" --set "$setting" -- "is a switch" "On or Off"
    done
    "$render" --plugin "$bundle" --seconds 0.1 --output "$work/set.wav" --set distance=+60.5 --set horizontal=-100 \
        --set outputGain=24 --set safetyLimiter=off --set zoneBypass=TRUE --set panBypass=1 --set pluginBypass=0 \
        >"$work/log"
    for shown in "Distance = 60.5" "Horizontal = -100" "Output Gain = +*24" "Safety Limiter = Off" \
        "Zone Bypass = On" "Pan Bypass = On" "Plugin Bypass = Off"; do
        grep -q "$shown" "$work/log" || { cat "$work/log"; failed "$(basename "$bundle"): not set: $shown"; }
    done
done
[ ! -e "$work/bad.wav" ] || failed "a refused render wrote its output"

# Targets that are not regular files are refused and left as they were: a device node where this
# user may make one, a FIFO, an empty directory, a link to nothing, an empty name (which names the
# current directory, empty here too). Nothing else appears beside them.
targets=$work/targets
mkdir -p "$targets/folder" "$targets/empty"
mkfifo "$targets/fifo"
ln -s nowhere "$targets/dangling"
if mknod "$targets/device" c 1 3 2>/dev/null; then
    refused --plugin "$vst3" --seconds 0.1 --output "$targets/device" -- "$targets/device is a character device"
    [ -c "$targets/device" ] || failed "the device node was replaced"
else
    echo "skipped: this user cannot make a device node; the FIFO and the directory stand for it"
fi
refused --plugin "$vst3" --seconds 0.1 --output "$targets/fifo" -- "$targets/fifo is a FIFO"
refused --plugin "$vst3" --seconds 0.1 --output "$targets/folder" -- "$targets/folder is a directory"
refused --plugin "$vst3" --seconds 0.1 --output "$targets/dangling" -- "$targets/dangling is a link to nothing"
(cd "$targets/empty" && refused --plugin "$vst3" --seconds 0.1 --output "" -- "--output needs a file name")
[ -p "$targets/fifo" ] && [ -d "$targets/folder" ] && [ -d "$targets/empty" ] && [ -L "$targets/dangling" ] ||
    failed "a refused target was changed: $(ls -la "$targets")"
[ "$(find "$targets" -mindepth 1 -not -name device | sort | tr '\n' ' ')" = \
    "$targets/dangling $targets/empty $targets/fifo $targets/folder " ] || failed "left behind: $(ls -la "$targets")"

# The render's own input, by its name, through a link and through a second hard link, is refused
# and kept; an existing regular file is replaced and keeps its permissions; a link to a regular
# file replaces the file it names and stays a link.
inputs=$work/inputs
mkdir "$inputs"
cp "$rendered" "$inputs/in.wav"
ln -s in.wav "$inputs/link.wav"
ln "$inputs/in.wav" "$inputs/hard.wav"
for target in in.wav link.wav hard.wav ../inputs/in.wav; do
    (cd "$inputs" && refused --plugin "$vst3" --input in.wav --output "$target" -- "is the input file")
done
cmp "$inputs/in.wav" "$rendered" || failed "the input was changed"
echo previous >"$inputs/out.wav"
chmod 640 "$inputs/out.wav"
ln -s out.wav "$inputs/out-link.wav"
"$render" --plugin "$vst3" --seconds 1 --set distance=60 --set horizontal=-40 --output "$inputs/out-link.wav" >/dev/null
cmp "$inputs/out.wav" "$rendered" || failed "the existing file was not replaced by the render"
[ -L "$inputs/out-link.wav" ] && [ "$(stat -c %a "$inputs/out.wav")" = 640 ] || failed "link or permissions lost"
[ "$(ls -A "$inputs" | sort | tr '\n' ' ')" = "hard.wav in.wav link.wav out-link.wav out.wav " ] ||
    failed "left behind: $(ls -A "$inputs")"

# A file-size limit stands for a full disk: a write failing early, or failing on the last block
# of audio, ends in a message and a non-zero exit, with the target as it was and no temporary file.
full=$work/full
mkdir "$full"
size=$(stat -c %s "$rendered")
for blocks in 256 $(((size - 1) / 1024)); do
    echo previous >"$full/out.wav"
    status=0
    (ulimit -f "$blocks" && exec "$render" --plugin "$vst3" --seconds 1 --set distance=60 --set horizontal=-40 \
        --output "$full/out.wav") >"$work/log" 2>&1 || status=$?
    [ "$status" = 1 ] || { cat "$work/log"; failed "limit of $blocks KiB: exit status $status, not 1"; }
    grep -q "cannot write $full/out.wav: File too large" "$work/log" || { cat "$work/log"; failed "no write error"; }
    [ "$(cat "$full/out.wav")" = previous ] || failed "limit of $blocks KiB: the target was changed"
    [ "$(ls -A "$full")" = out.wav ] || failed "limit of $blocks KiB: left behind: $(ls -A "$full")"
done

# A render stopped by a signal leaves the target as it was and no temporary file.
echo previous >"$full/out.wav"
"$render" --plugin "$vst3" --seconds 600 --output "$full/out.wav" >/dev/null &
pid=$!
for _ in $(seq 300); do [ "$(ls -A "$full" | wc -l)" = 2 ] && break; sleep 0.1; done
[ "$(ls -A "$full" | wc -l)" = 2 ] || failed "no temporary file beside the target: $(ls -A "$full")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" = $((128 + 15)) ] || failed "stopped render: exit status $status"
[ "$(cat "$full/out.wav")" = previous ] && [ "$(ls -A "$full")" = out.wav ] ||
    failed "a stopped render left: $(ls -A "$full")"

# Hand-made WAV headers: 16-bit stereo PCM at RATE claiming FRAMES frames, in a file of SIZE bytes.
le() { for ((i = 0; i < $2; i++)); do printf "\\x$(printf %02x $((($1 >> (8 * i)) & 255)))"; done; }
wav() {
    local rate=$1 frames=$2 size=$3
    printf RIFF; le $((36 + frames * 4)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 2 2; le "$rate" 4
    le $((rate * 4)) 4; le 4 2; le 16 2; printf data; le $((frames * 4)) 4
    head -c $((size - 44)) /dev/zero
}
wav 192000 690000000 4096 >"$work/claims.wav"
refused --plugin "$vst3" --input "$work/claims.wav" --output "$work/bad.wav" -- "690000000 frames" "2760000044 bytes" \
    "holds only 4096 bytes"
wav 48000 1000 4043 >"$work/short.wav"
refused --plugin "$vst3" --input "$work/short.wav" --output "$work/bad.wav" -- "4044 bytes" "holds only 4043 bytes"
wav 1 4000 16044 >"$work/1hz.wav"
refused --plugin "$vst3" --input "$work/1hz.wav" --output "$work/bad.wav" -- "the rate must lie between 8000 and 192000 Hz"
[ ! -e "$work/bad.wav" ] || failed "a refused render wrote its output"

# Unchanged audio is explained by what the tool can see: a silent or empty input; no data file
# where the plug-in looks (the LV2 bundle carries none); a data file the plug-in cannot use.
wav 48000 1000 4044 >"$work/silent.wav"
wav 48000 0 44 >"$work/empty.wav"
for input in silent empty; do
    "$render" --plugin "$vst3" --input "$work/$input.wav" --output "$work/out.wav" >"$work/log"
    grep -q "unchanged: the input is silent" "$work/log" || { cat "$work/log"; failed "$input input: no note"; }
done
mv "$userData" "$work/data-aside"
"$render" --plugin "$lv2" --seconds 1 --output "$work/out.wav" >"$work/log"
grep -q "unchanged: the plug-in's engine is not prepared: it found no psy48000.bin in .*$userData" "$work/log" ||
    { cat "$work/log"; failed "missing data file: no note"; }
mkdir -p "$userData"
head -c 1000 /dev/zero >"$userData/psy48000.bin"
"$render" --plugin "$lv2" --seconds 1 --output "$work/out.wav" >"$work/log"
grep -q "engine is not prepared although its data file psy48000.bin is at $userData" "$work/log" ||
    { cat "$work/log"; failed "damaged data file: no note"; }
rm -r "$userData"
mv "$work/data-aside" "$userData"

# No X display is used: a server that logs its clients sees none, whatever DISPLAY says, and a
# render without DISPLAY works.
exec 3>"$work/display"
Xvfb -displayfd 3 -audit 4 -nolisten tcp -screen 0 64x64x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || failed "Xvfb did not start"
for bundle in "$vst3" "$lv2"; do
    DISPLAY=":$(cat "$work/display")" "$render" --plugin "$bundle" --seconds 0.1 --output "$work/out.wav" >/dev/null
done
if grep -q "connected" "$work/xvfb.log"; then cat "$work/xvfb.log"; failed "the render connected to the X display"; fi
env -u DISPLAY "$render" --plugin "$vst3" --seconds 0.1 --output "$work/out.wav" >/dev/null
echo "render tool ok"
