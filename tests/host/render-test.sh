#!/usr/bin/env bash
# kestralune-render through the built bundles: renders a generated signal with parameter settings
# into a WAV of the signal's length plus the 3.1 s tail, and refuses unknown parameters and values.
# usage: render-test.sh <kestralune-render> <Kestralune.vst3 bundle> <Kestralune.lv2 bundle> <data folder>
set -euo pipefail
render=$1 vst3=$2 lv2=$3 data=$4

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
for args in "--set nothing=1" "--set distance=abc" "--plugin $work/missing.vst3" "--bogus" "--rate 384000"; do
    # shellcheck disable=SC2086
    if "$render" --plugin "$vst3" --seconds 1 --output "$work/bad.wav" $args >/dev/null 2>&1; then
        echo "accepted: $args"; exit 1
    fi
done
echo "render tool ok"
