#!/usr/bin/env bash
# kestralune-render through the built bundles: renders a generated signal with parameter settings
# into a WAV of the signal's length plus the 3.1 s tail, and refuses unknown parameters and values
# that are not plain numbers within a parameter's range or switch positions.
# usage: render-test.sh <kestralune-render> <Kestralune.vst3 bundle> <Kestralune.lv2 bundle> <data folder>
set -euo pipefail
render=$1 vst3=$2 lv2=$3 data=$4

failed() { echo "$*"; exit 1; }
# Runs the tool, which must fail with a message containing each further argument after "--".
refused() {
    local args=() log=$work/refused.log
    while [ "$1" != "--" ]; do args+=("$1"); shift; done
    shift
    if "$render" "${args[@]}" >"$log" 2>&1; then cat "$log"; failed "accepted: ${args[*]}"; fi
    for text in "$@"; do grep -qF -- "$text" "$log" || { cat "$log"; failed "no \"$text\" in the message for: ${args[*]}"; }; done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME/.config/Application Support/Sablecrest"
cp "$data"/psy*.bin "$HOME/.config/Application Support/Sablecrest/"

for bundle in "$vst3" "$lv2"; do
    out=$work/$(basename "$bundle").wav
    "$render" --plugin "$bundle" --seconds 1 --set distance=60 --set horizontal=-40 --output "$out" | tee "$work/log"
    grep -q "^Rendered $out" "$work/log"
    if grep -q "unchanged" "$work/log"; then echo "the plug-in passed the audio through"; exit 1; fi
    [ "$(soxi -c "$out")" = 2 ] && [ "$(soxi -r "$out")" = 48000 ] && [ "$(soxi -s "$out")" = $((48000 + 148800)) ] ||
        { echo "unexpected WAV: $(soxi "$out")"; exit 1; }
done
cmp "$work/$(basename "$vst3").wav" "$work/$(basename "$lv2").wav" || { echo "VST3 and LV2 renders differ"; exit 1; }

# With Plugin Bypass On the audio comes out unchanged, and the tool says why.
for bundle in "$vst3" "$lv2"; do
    "$render" --plugin "$bundle" --seconds 1 --set pluginBypass=On --output "$work/bypassed.wav" >"$work/log"
    grep -q "unchanged: Plugin Bypass is On" "$work/log" ||
        { cat "$work/log"; echo "$(basename "$bundle"): no bypass note"; exit 1; }
done

# An input file is read, and its length kept.
"$render" --plugin "$vst3" --input "$work/$(basename "$vst3").wav" --output "$work/again.wav" >/dev/null
[ "$(soxi -s "$work/again.wav")" = $((48000 + 2 * 148800)) ] || { echo "input length not kept"; exit 1; }

# Failures are reported, not rendered.
for args in "--set nothing=1" "--plugin $work/missing.vst3" "--bogus" "--rate 384000"; do
    # shellcheck disable=SC2086
    if "$render" --plugin "$vst3" --seconds 1 --output "$work/bad.wav" $args >/dev/null 2>&1; then
        echo "accepted: $args"; exit 1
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

echo "render tool ok"
