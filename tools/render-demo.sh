#!/usr/bin/env bash
# Loads a Pelmora plug-in in the test host, prints its identity and renders a short demo file.
#   tools/render-demo.sh PLUGIN OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/common.sh"

plugin="$1"
out="$2"
host="$(pelmora_host "$PELMORA_ROOT/build")"
mkdir -p "$out"

"$host" info "$plugin"
"$host" render "$plugin" "$out/pelmora-demo.wav" --seconds 2 --channels 2
pelmora_log "demo written to $out/pelmora-demo.wav"
