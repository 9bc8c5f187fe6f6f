/*
 * Normalises and splits path text read from stored state as plain strings: only a leading "/"
 * counts as absolute, and file names are cut after either separator.
 */
#include "platform/StoredPaths.h"

namespace QxLib::StoredPaths
{
bool isAbsolute (const juce::String& storedPath)
{
    return storedPath.startsWithChar ('/');
}

juce::String getFullPath (const juce::String& storedPath)
{
    if (! isAbsolute (storedPath))
        return storedPath;

    juce::StringArray steps;
    // Example: "/a/./b//../c/" keeps a and b, ".." then drops b, and c follows, giving "/a/c";
    // empty and "." steps are skipped.
    steps.addTokens (storedPath, "/", {});
    juce::StringArray kept;

    for (const auto& step : steps)
    {
        // At the root kept is empty, so remove (-1) drops nothing.
        if (step == "..")
            kept.remove (kept.size() - 1);
        else if (step.isNotEmpty() && step != ".")
            kept.add (step);
    }

    return "/" + kept.joinIntoString ("/");
}

juce::File resolveRelative (const juce::String& folder, const juce::String& relativePath)
{
    if (! isAbsolute (folder) || relativePath.isEmpty())
        return {};

    return juce::File (folder).getChildFile (relativePath.replaceCharacter ('\\', '/'));
}

juce::String getFileName (const juce::String& storedPath)
{
    const int separator = juce::jmax (storedPath.lastIndexOfChar ('/'), storedPath.lastIndexOfChar ('\\'));
    return storedPath.substring (separator + 1);
}

juce::String getFileNameWithoutExtension (const juce::String& storedPath)
{
    const auto name = getFileName (storedPath);
    const int dot = name.lastIndexOfChar ('.');
    // Because dot must be above 0, ".wav" stays whole, while "a.b.wav" gives "a.b".
    return dot > 0 ? name.substring (0, dot) : name;
}
} // namespace QxLib::StoredPaths
