-- Makes an Ardour session with one audio track of PELMORA_TRACK_CHANNELS channels (strict I/O, as
-- Ardour's default) whose first plug-in is Pelmora, and saves it. Run by ardour7-lua (Dummy backend).
-- Environment: PELMORA_SESSION_DIR, PELMORA_SESSION_NAME, PELMORA_PLUGIN_FORMAT (VST3 | LXVST),
-- PELMORA_PLUGIN_ID (Ardour's unique id of the plug-in), PELMORA_TRACK_CHANNELS.
local dir = os.getenv ("PELMORA_SESSION_DIR")
local name = os.getenv ("PELMORA_SESSION_NAME")
local format = os.getenv ("PELMORA_PLUGIN_FORMAT")
local id = os.getenv ("PELMORA_PLUGIN_ID")
local channels = tonumber (os.getenv ("PELMORA_TRACK_CHANNELS"))

AudioEngine:set_backend ("None (Dummy)", "", "")
assert (create_session (dir, name, 48000), "session not created")

-- A multi-channel track goes to a master bus of as many channels, so that the export holds every
-- output of the plug-in on a channel of its own.
local master = Session:master_out ()
for _ = master:n_inputs ():n_audio () + 1, channels do
  master:input ():add_port ("", nil, ARDOUR.DataType ("audio"))
  master:output ():add_port ("", nil, ARDOUR.DataType ("audio"))
end

local tracks = Session:new_audio_track (channels, channels, nil, 1, "Pelmora",
                                        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local track = tracks:front ()
track:set_strict_io (true)

local kind = (format == "VST3") and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, kind, "")
assert (not plugin:isnil (), "plug-in " .. id .. " not found")
assert (track:add_processor_by_index (plugin, 0, nil, true) == 0, "plug-in not added")

-- Beyond stereo, Ardour pans a route's inputs across its outputs, on the track and on the master
-- alike (the master's panner alone moves channel k to about k + 8 of 16); with both bypassed,
-- channel k stays k from the track's input to the export.
if channels > 2 then
  track:panner_shell ():set_bypassed (true)
  master:panner_shell ():set_bypassed (true)
end

local insert = plugin:to_insert ()
print ("PELMORA plug-in", insert:plugin (0):name (), "in", insert:input_streams ():n_audio (),
       "out", insert:output_streams ():n_audio ())
print ("PELMORA master", master:n_inputs ():n_audio (), master:n_outputs ():n_audio ())

-- The track's outputs are connected to the master by a thread of Ardour's; let it run first.
ARDOUR.LuaAPI.usleep (1500000)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("PELMORA saved")
