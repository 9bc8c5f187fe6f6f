// A file remembered twice: by the absolute path it had when it was chosen, and by its path relative
// to the default folder of a FileAccessCallback (the processor's user folder). When a project moves
// to another machine the absolute path fails, but the relative path joined to that machine's
// default folder may still find the file. The missing-file selector shows and replaces these. Any
// thread may read a location; each guards itself with its own lock.
#pragma once

#include "processor/FileAccessCallback.h"

#include <juce_core/juce_core.h>

namespace QxLib
{
class MultiPlatformFileLocation
{
public:
    /** What a row shows of a location. */
    struct Description
    {
        juce::String absolutePath;
        juce::String relativePath;
        juce::Identifier folderKey; // null without a callback
        juce::String errorMessage;  // empty when the location resolves
    };

    /** Remembers the file relative to the callback whose default folder is the longest exact prefix
        of its path (the first of equally long ones), else relative to the first callback. The
        callbacks are not owned and must outlive the location; the list is not kept. */
    MultiPlatformFileLocation (const juce::File& file, juce::Array<FileAccessCallback*> callbacks);

    /** A location as its owner stored it: the absolute file, the relative path (as stored, "\"
        steps included) and the callback it is relative to (not owned, may be null). */
    MultiPlatformFileLocation (const juce::File& absoluteFile, const juce::String& relativePath,
                               FileAccessCallback* callback);

    /** Copies the three fields under the source's lock; the copy has a lock of its own. */
    MultiPlatformFileLocation (const MultiPlatformFileLocation& other);
    MultiPlatformFileLocation& operator= (const MultiPlatformFileLocation&) = delete;
    ~MultiPlatformFileLocation();

    /** Same absolute file, same relative path (exactly) and the same callback object. Locks this
        location first, then the other. */
    bool operator== (const MultiPlatformFileLocation& other) const;
    bool operator!= (const MultiPlatformFileLocation& other) const { return ! operator== (other); }

    /** The relative path joined to the callback's default folder (at "/" when that is empty), with
        "\" read as "/"; an invalid file without a callback. */
    juce::File getRelativeFile() const;

    /** The absolute file when it is an existing regular file, else the relative file when that is
        one; otherwise the invalid file and an error text ("Couldn't resolve filename." without a
        callback, even for an existing file; "File not found" otherwise). */
    juce::File resolve (juce::String& errorMessage) const;

    Description describe() const;

    juce::File getAbsoluteFile() const;
    juce::String getRelativePath() const;
    FileAccessCallback* getFileAccessCallback() const;

    /** Takes the other location's three fields, holding this location's lock, then the other's.
        The arrangement replaces its items' locations with it. */
    void takeFieldsFrom (const MultiPlatformFileLocation& other);

private:
    juce::File absoluteFile;
    juce::String relativePath;
    FileAccessCallback* fileAccessCallback = nullptr;
    juce::CriticalSection lock;

    JUCE_LEAK_DETECTOR (MultiPlatformFileLocation)
};
} // namespace QxLib
