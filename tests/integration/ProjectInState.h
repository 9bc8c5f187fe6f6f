// The project text inside a host state that PelmoraHost get-state saved, and the values of its
// attributes, for the tests that check what a restore through either deliverable kept.
#pragma once

#include <string>
#include <vector>

namespace ProjectInState
{
/** The project text inside a host state: a VST2 bank holds it as it is, a VST3 state inside its
    base64 component state. Empty when there is none. */
std::string projectText (const std::string& state);

/** The values of every attribute of that name, in text order, as written (references kept). */
std::vector<std::string> attributeValues (const std::string& text, const std::string& name);

/** Writes the text into a scratch file of the running test; returns its path. */
std::string writeFile (const std::string& name, const std::string& text);

/** The project text in the state that get-state saves after restoring the project file (none for
    an empty path); name tells the state file apart. */
std::string afterRestoring (const std::string& plugin, const std::string& projectFile, const std::string& name);
} // namespace ProjectInState
