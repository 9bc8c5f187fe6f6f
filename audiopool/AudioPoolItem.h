// One audio file of the pool: its unique id (the id play plans name), the opened file cut into
// parts, and its path both absolute and relative to the project folder, so that a project can move
// with its files. Created by the pool when a file is added (opened) or a project restored (closed
// until the pool reloads it).
#pragma once

#include "audiopool/CachedAudioBuffer.h"
#include "processor/RestoreableObject.h"

namespace QxLib
{
class AudioPool;

class AudioPoolItem : public RestoreableObject
{
public:
    AudioPoolItem (AudioPool* pool, int uniqueID, AudioPoolMemoryInfo* memoryInfo, bool makePartThumbnails,
                   int samplesPerThumbnailBlock, juce::int64 timeBaseMs, bool pinAllParts);
    /** Stops the owning pool's thread first when it runs. */
    ~AudioPoolItem() override;

    juce::Identifier getTypeName() const override;

    /** Opens the file (statuses as CachedAudioBuffer::open); when opened, the path becomes the
        absolute path. The result is kept as the item's status. */
    int open (const juce::String& path);

    /** The file has a path and at least one part. */
    bool isReady() const;

    /** The highest load need of the file's parts: 0, 1 or 2. */
    int getLoadNeed() const;

    /** Loads parts of the file on the calling thread; false when a part could not be read. */
    bool loadParts (juce::Thread* thread, int maxParts, int minNeed);

    /** The absolute path, or the relative one when there is no absolute path. */
    juce::String getDisplayPath() const;

    /** Absolute path = path, relative path cleared. */
    void setAbsolutePath (const juce::String& path);

    /** Relative path = the absolute path expressed from the folder, when the folder is given and
        both are absolute paths here. */
    void updateRelativePath (const juce::String& projectFolder);

    /** Pins the parts at the play positions with the pool's cache level. */
    void applyCacheLevel();

    int getUniqueID() const noexcept { return uniqueID; }
    int getStatus() const noexcept { return status; }
    void setStatus (int newStatus) noexcept { status = newStatus; }
    juce::String getFileNameAbsolute() const { return fileNameAbsolute; }
    juce::String getFileNameRelative() const { return fileNameRelative; }
    CachedAudioBuffer& getBuffer() noexcept { return buffer; }
    const CachedAudioBuffer& getBuffer() const noexcept { return buffer; }

protected:
    void storeState() override;
    void restoreState() override;

private:
    int uniqueID;
    CachedAudioBuffer buffer;
    juce::String fileNameRelative;
    juce::String fileNameAbsolute;
    AudioPool* pool;
    juce::Array<double> playPositions;
    int status = 0;
    AudioPoolMemoryInfo* memoryInfo;

    JUCE_DECLARE_NON_COPYABLE (AudioPoolItem)
};
} // namespace QxLib
