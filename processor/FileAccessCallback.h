// The interface through which library components ask the processor where its files live: the
// default folder, the settings key of the user's own folder, and a lookup of a file by name. The
// processor base implements it.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class FileAccessCallback
{
public:
    /** What findFile reports about a file: a text and two numbers, empty and zero when unknown. */
    struct FileRecord
    {
        juce::String text;
        juce::int64 number64 = 0;
        int number32 = 0;
    };

    virtual ~FileAccessCallback() = default;

    /** The default folder for the plug-in's files. */
    virtual juce::String getDefaultFolder() = 0;

    /** The key under which the user's own folder is kept. */
    virtual juce::Identifier getUserFolderKey() = 0;

    /** Looks a file up by name; the base knows nothing and returns an empty record. */
    virtual FileRecord findFile (const juce::String& name)
    {
        juce::ignoreUnused (name);
        return {};
    }
};
} // namespace QxLib
