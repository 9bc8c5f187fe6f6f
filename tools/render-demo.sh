#!/usr/bin/env bash
# Loads a Pelmora plug-in in the test host and renders a real demo: a generated room impulse
# response becomes impulse channels 0 and 1 of a project, inputs 1 and 2 are routed through them
# to outputs 1 and 2, and a stereo test signal is convolved with it.
#   tools/render-demo.sh PLUGIN OUTPUT_FOLDER
set -euo pipefail
source "$(dirname "$0")/common.sh"

plugin="$1"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
host="$(pelmora_host "$PELMORA_ROOT/build")"

"$host" info "$plugin"

# The impulse response: a direct click, then noise decaying by 60 dB over 1.5 s.
"$host" impulse "$out/demo-impulse.wav" --channels 2 --seconds 1.5 --rate 48000
"$host" generate "$out/demo-input.wav" --channels 2 --seconds 3 --rate 48000

# The project, as a preset file holds it: the file in the pool, one impulse channel per file
# channel, the routing, and the levels (dry at -6 dB, wet at -24 dB).
cat > "$out/demo.PelmoraPreset" <<XML
<VelkorProject colorRotater="1">
  <audioPool uniqueIdCounter="1">
    <AudioPoolItemList>
      <AudioPoolItem fileNameAbsolute="$out/demo-impulse.wav" uniqueID="1"/>
    </AudioPoolItemList>
  </audioPool>
  <convArray>
    <matrix sizeIns="2" 0="0" 1="-1;1"/>
  </convArray>
  <impulseChannelMapping>
    <KeyMappingList>
      <TriggerAction><Action codeNum="1" atype="1" playMode="5" internalIdentChannelNumber="0"/><Trigger codeNum="0" ttype="20"/></TriggerAction>
      <TriggerAction><Action codeNum="1" atype="1" playMode="5" internalIdentChannelNumber="1"/><Trigger codeNum="1" ttype="20"/></TriggerAction>
    </KeyMappingList>
  </impulseChannelMapping>
  <parameters dry="-6" wet="-24"/>
</VelkorProject>
XML

"$host" render "$plugin" "$out/pelmora-demo.wav" --input "$out/demo-input.wav" --rate 48000 --channels 2 \
    --project "$out/demo.PelmoraPreset"
# The same project as a host state (what a host saves with its session), for --state.
"$host" get-state "$plugin" "$out/demo-state.bin" --project "$out/demo.PelmoraPreset" --rate 48000 >/dev/null
pelmora_log "demo written to $out/pelmora-demo.wav (input $out/demo-input.wav, impulse response $out/demo-impulse.wav,"
pelmora_log "project $out/demo.PelmoraPreset, host state $out/demo-state.bin)"
