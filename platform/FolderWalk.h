// Walks a folder and all its subfolders, following links to folders but entering every real
// folder (one device and inode) at most once, so links that lead back up the tree, however
// chained, end the walk instead of multiplying it. The missing-file search uses it.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace QxLib
{
class FolderWalk
{
public:
    /** Told of each entry; returns false to end the walk. */
    using Visitor = std::function<bool (const juce::File& entry, bool isFolder)>;

    /** Visits every file and folder below the root, hidden ones included, depth first: each
        folder comes before its content, the entries of a folder in the order the system lists
        them. A folder already entered (the root included) is reported but not entered again.
        Returns false when the visitor ended the walk. */
    static bool visit (const juce::File& root, const Visitor& visitor);
};
} // namespace QxLib
