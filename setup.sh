#!/usr/bin/env bash
# Installs what Pelmora needs on Debian 12, builds it (Release), installs the plug-ins into
# ~/.vst3 and ~/.vst, and renders a short demo through the VST3 build with the test host.
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"
cd "$PELMORA_ROOT"

pelmora_install_packages
pelmora_build build

vst3="$(pelmora_vst3_bundle build)"
vst2="$(pelmora_vst2_library build)"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/Pelmora.vst3"
cp -r "$vst3" "$HOME/.vst3/"
cp "$vst2" "$HOME/.vst/Pelmora.so"
pelmora_log "installed $HOME/.vst3/Pelmora.vst3 and $HOME/.vst/Pelmora.so"

"$PELMORA_ROOT/tools/render-demo.sh" "$HOME/.vst3/Pelmora.vst3" "$PELMORA_ROOT/build/demo"
