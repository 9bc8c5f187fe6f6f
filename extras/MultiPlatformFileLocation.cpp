/*
 * Keeps a file both as an absolute path and as a path relative to a chosen callback's default
 * folder, and finds it again through whichever of the two still exists. The matching constructor
 * picks that callback and computes the relative path once. resolve and describe later join the
 * stored relative path to the callback's current default folder. Every accessor holds the
 * location's own lock, and operations on two locations take this lock before the other's.
 */
#include "extras/MultiPlatformFileLocation.h"

#include "platform/PlatformFiles.h"
#include "platform/StoredPaths.h"

namespace QxLib
{
namespace
{
/** The folder that a default folder text names: "/" for the empty text (and for a text that is no
    absolute path here, which then joins nothing), else the folder itself. */
juce::File baseFolderOf (const juce::String& defaultFolder)
{
    // Used only when the relative path is first computed; getRelativeFile has its own fallback to
    // "/" for an empty folder when joining it back.
    return StoredPaths::isAbsolute (defaultFolder) ? juce::File (defaultFolder) : juce::File ("/");
}
} // namespace

MultiPlatformFileLocation::MultiPlatformFileLocation (const juce::File& file, juce::Array<FileAccessCallback*> callbacks)
    : absoluteFile (file)
{
    const juce::ScopedLock sl (lock);
    const auto path = file.getFullPathName();

    FileAccessCallback* chosen = nullptr;
    juce::String chosenFolder;

    for (auto* callback : callbacks)
    {
        if (callback == nullptr)
            continue;

        const auto folder = callback->getDefaultFolder();

        // This is a plain string prefix test, and the strict ">" keeps the first of equally long
        // folders. Example: folders "/u" and "/u/samples" with path "/u/samples/k.wav" both match,
        // and the second wins because 10 > 2. An empty folder text matches every path but loses to
        // any longer match.
        if (path.startsWith (folder) && (chosen == nullptr || folder.length() > chosenFolder.length()))
        {
            chosen = callback;
            chosenFolder = folder;
        }
    }

    // With no prefix match the first callback is used anyway. An empty list or a null first entry
    // leaves the callback null and the relative path empty, so resolve reports "Couldn't resolve
    // filename.".
    if (chosen == nullptr)
    {
        if (callbacks.isEmpty() || callbacks.getFirst() == nullptr)
            return;

        chosen = callbacks.getFirst();
        chosenFolder = chosen->getDefaultFolder();
    }

    fileAccessCallback = chosen;
    relativePath = file.getRelativePathFrom (baseFolderOf (chosenFolder));
}

MultiPlatformFileLocation::MultiPlatformFileLocation (const juce::File& file, const juce::String& storedRelativePath,
                                                      FileAccessCallback* callback)
    : absoluteFile (file),
      relativePath (storedRelativePath),
      fileAccessCallback (callback)
{
}

// Only the source is locked, because the new object is not yet visible to any other thread.
MultiPlatformFileLocation::MultiPlatformFileLocation (const MultiPlatformFileLocation& other)
{
    const juce::ScopedLock sl (other.lock);
    absoluteFile = other.absoluteFile;
    relativePath = other.relativePath;
    fileAccessCallback = other.fileAccessCallback;
}

MultiPlatformFileLocation::~MultiPlatformFileLocation() = default;

bool MultiPlatformFileLocation::operator== (const MultiPlatformFileLocation& other) const
{
    const juce::ScopedLock thisLock (lock);
    const juce::ScopedLock otherLock (other.lock);

    return absoluteFile == other.absoluteFile && relativePath == other.relativePath
        && fileAccessCallback == other.fileAccessCallback;
}

juce::File MultiPlatformFileLocation::getRelativeFile() const
{
    const juce::ScopedLock sl (lock);

    if (fileAccessCallback == nullptr)
        return {};

    auto folder = fileAccessCallback->getDefaultFolder();

    // An empty default folder roots the relative path at "/", which is the same base the matching
    // constructor used for it.
    if (folder.isEmpty())
        folder = "/";

    return StoredPaths::resolveRelative (folder, relativePath);
}

juce::File MultiPlatformFileLocation::resolve (juce::String& errorMessage) const
{
    const juce::ScopedLock sl (lock);

    // This check comes before the absolute file is tried, so a location without a callback reports
    // an error even when its absolute file exists.
    if (fileAccessCallback == nullptr)
    {
        errorMessage = "Couldn't resolve filename.";
        return {};
    }

    if (PlatformFiles::isOpenableRegularFile (absoluteFile.getFullPathName()))
        return absoluteFile;

    // getRelativeFile takes the same lock again; this works because juce::CriticalSection is
    // re-entrant on the same thread.
    const auto relativeFile = getRelativeFile();

    if (PlatformFiles::isOpenableRegularFile (relativeFile.getFullPathName()))
        return relativeFile;

    errorMessage = "File not found";
    return {};
}

MultiPlatformFileLocation::Description MultiPlatformFileLocation::describe() const
{
    const juce::ScopedLock sl (lock);

    Description d;
    d.absolutePath = absoluteFile.getFullPathName();
    d.relativePath = relativePath;

    if (fileAccessCallback != nullptr)
        d.folderKey = fileAccessCallback->getUserFolderKey();

    // The resolved file is thrown away and only the error text is kept; an empty errorMessage in
    // the description means the location resolves.
    resolve (d.errorMessage);
    return d;
}

juce::File MultiPlatformFileLocation::getAbsoluteFile() const
{
    const juce::ScopedLock sl (lock);
    return absoluteFile;
}

juce::String MultiPlatformFileLocation::getRelativePath() const
{
    const juce::ScopedLock sl (lock);
    return relativePath;
}

FileAccessCallback* MultiPlatformFileLocation::getFileAccessCallback() const
{
    const juce::ScopedLock sl (lock);
    return fileAccessCallback;
}

void MultiPlatformFileLocation::takeFieldsFrom (const MultiPlatformFileLocation& other)
{
    // Copying from itself would change nothing, so it returns before taking any lock.
    if (&other == this)
        return;

    const juce::ScopedLock thisLock (lock);
    const juce::ScopedLock otherLock (other.lock);
    absoluteFile = other.absoluteFile;
    relativePath = other.relativePath;
    fileAccessCallback = other.fileAccessCallback;
}
} // namespace QxLib
