// The order in which the library lists preset files: user presets first (those directly in the
// preset folder before those in sub-folders, folders and names in natural order, a name before
// its longer variants), then the "Factory Presets" (their "Default." preset first), and every
// file of a "Snapshots" folder last. Usable with juce::Array::sort; this plug-in's preset tree
// shows the folder as the file system lists it.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class PresetFileComparator
{
public:
    /** Folder paths are taken relative to the preset folder. */
    explicit PresetFileComparator (const juce::File& presetFolder);

    /** -1 when a comes first, 1 when b does, else the natural comparison (0 for equal). */
    int compareElements (const juce::File& a, const juce::File& b) const;

private:
    juce::String getFolderPath (const juce::File& file) const;

    juce::File presetFolder;
};
} // namespace QxLib
