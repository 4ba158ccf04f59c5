#!/usr/bin/env bash
# Installs the built plug-in for the user who runs it (root included): the VST3 bundle (which
# carries its data files) into ~/.vst3, the LV2 bundle into ~/.lv2, and the data files into
# ~/.config/Application Support/Sablecrest, where the LV2 and the Standalone look for them.
# usage: scripts/install-plugin.sh <build dir>
set -euo pipefail
build=${1:?usage: scripts/install-plugin.sh <build dir>}
build=$(cd "$build" && pwd)

artefacts=$build/plugin/kestralune_plugin_artefacts
for config in Release RelWithDebInfo Debug MinSizeRel; do
    if [ -d "$artefacts/$config/VST3/Kestralune.vst3" ]; then artefacts=$artefacts/$config; break; fi
done
vst3=$artefacts/VST3/Kestralune.vst3
lv2=$artefacts/LV2/Kestralune.lv2
data=$build/data
[ -d "$vst3" ] || { echo "no VST3 bundle under $build: build the plug-in first" >&2; exit 1; }
[ -d "$lv2" ] || { echo "no LV2 bundle under $build: build the plug-in first" >&2; exit 1; }
ls "$data"/psy44100.bin "$data"/psy48000.bin "$data"/psy96000.bin >/dev/null 2>&1 ||
    { echo "data files missing in $data: build the target kestralune_data first" >&2; exit 1; }

home=${HOME:?HOME is not set}
data_target="$home/.config/Application Support/Sablecrest"

# Replace whole bundles so that no file of an older build stays behind.
install_bundle() {
    local source=$1 target_dir=$2
    local target=$target_dir/$(basename "$source")
    mkdir -p "$target_dir"
    rm -rf "$target.installing"
    cp -R "$source" "$target.installing"
    rm -rf "$target"
    mv "$target.installing" "$target"
    echo "installed $target"
}
install_bundle "$vst3" "$home/.vst3"
mkdir -p "$home/.vst3/Kestralune.vst3/Contents/Resources"
cp "$data"/psy*.bin "$home/.vst3/Kestralune.vst3/Contents/Resources/"
install_bundle "$lv2" "$home/.lv2"

mkdir -p "$data_target"
for f in "$data"/psy*.bin; do
    cp "$f" "$data_target/$(basename "$f").installing"
    mv "$data_target/$(basename "$f").installing" "$data_target/$(basename "$f")"
done
echo "installed the data files in $data_target"
