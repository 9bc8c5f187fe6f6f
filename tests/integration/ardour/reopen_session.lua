-- Opens a saved session, lets its plug-ins restore their state, and saves it again, so that the
-- session then holds the state as the plug-in itself writes it. Run by ardour7-lua (Dummy backend).
-- Environment: PELMORA_SESSION_DIR, PELMORA_SESSION_NAME.
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (load_session (os.getenv ("PELMORA_SESSION_DIR"), os.getenv ("PELMORA_SESSION_NAME")), "session not loaded")

for track in Session:get_tracks ():iter () do
  local insert = track:nth_plugin (0):to_insert ()
  print ("PELMORA reopened", track:name (), insert:plugin (0):name (), "active", track:nth_plugin (0):active ())
end

ARDOUR.LuaAPI.usleep (500000)
Session:save_state ("", false, false, false, false, false)
close_session ()
print ("PELMORA saved")
