// The project's collection of audio files. Each file is one AudioPoolItem under a unique id, which
// play plans name, so a file used by several impulse channels is held once. The pool opens files
// through the cached file store, keeps their paths absolute and relative to the project folder,
// persists the list with the project, and owns the offline renderer's play plan. A background
// loader (a thread with a memory budget and a cache of file parts) exists but is off by default:
// then every file is loaded whole, on the thread that (re)loads it.
#pragma once

#include "audiopool/AudioPoolItem.h"
#include "gui/DeletionBroadcaster.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

namespace QxLib
{
struct AudioPoolMemoryInfo;
class AudioFileIssuesComponent;
class AudioSampleBufferQx;
class PlayPlanAction;
class Trigger;

/** The audio pool's background-loading settings, fixed at construction. The defaults switch it
    off: no thread, every part of every file pinned and loaded whole. */
struct AudioPoolSettings
{
    bool backgroundLoadingEnabled = false;
    bool makePartThumbnails = false;
    int samplesPerThumbnailBlock = 0;
    bool cacheLimitEnabled = false;
    juce::uint32 memoryBudgetBytes = 0;
    int maxCacheLevel = 1;
    /** Most bytes of samples that all files of a pool that loads them whole may hold together
        (2 GiB). A file that would go beyond is not opened: it keeps the status
        audioPoolOverMemoryLimit, and a restored item stays in the pool, not ready. Negative: no
        limit. */
    juce::int64 memoryLimitBytes = (juce::int64) 2 << 30;
};

class AudioPool : public RestoreableObject,
                  public juce::ChangeBroadcaster,
                  public juce::Thread,
                  public DeletionBroadcaster
{
public:
    /** One queued playback of the offline renderer (defined with the renderer). */
    class PlayItem;

    using Settings = AudioPoolSettings;

    /** An item as the pool's file list shows it. */
    struct ItemInfo
    {
        int uniqueID;
        juce::String fileNameAbsolute;
        juce::String fileNameRelative;
        int status;
    };

    static constexpr int threadStopTimeoutMs = 50000;

    /** Stored items beyond this many are ignored when restoring (the editor's project holds at
        most one per impulse channel), so stored state cannot make a restore and the reload of its
        files take longer without bound. */
    static constexpr int maxRestoredItems = 4096;

    /** Samples of each block the offline renderer renders. */
    static constexpr int renderBlockSize = 16384;

    explicit AudioPool (AudioPoolMemoryInfo* memoryInfo, Settings settings = {});
    ~AudioPool() override;

    juce::Identifier getTypeName() const override;

    /** Adds the file unless an item has the same absolute path (then status 5 and that item's id).
        The id counter rises by one on every call; a new item gets the counter as its id. Returns
        -1 with status 3 or 4 when the file cannot be opened, or 6 when it would take the pool
        beyond its memory limit (no item is left behind). */
    int addFile (const juce::String& path, int& status);

    /** Opens the items that are not ready, in list order: the absolute path first, then, when
        that is not found, the relative path below the project folder. Without a cache limit every
        file is then loaded whole on the calling thread, each item its own copy, as long as the
        files fit in memoryLimitBytes together; an item whose file would take the pool beyond the
        limit stays not ready, with the status audioPoolOverMemoryLimit, its file not read past
        the header (a smaller file after it may still fit). */
    void reloadItems (const juce::String& projectFolder);

    /** Every item's relative path from the project folder; sends a change message. */
    void updateRelativePaths (const juce::String& projectFolder);

    /** New absolute path, relative path cleared; the next reloadItems opens it if not yet ready. */
    void relocateItem (int id, const juce::String& newPath);

    /** Deletes the items (and their queued play items) whose ids are not listed. */
    void removeUnusedItems (const juce::Array<int>& usedIds);

    /** The first item with the id, or null. */
    AudioPoolItem* getItemById (int id) const;

    /** The file's channel count, -1 when there is no such item. */
    int getNumChannels (int id) const;

    /** The last item with the id is ready; false when there is none. */
    bool isItemReady (int id) const;

    /** The item's file name without extension ("not_found" for an unknown id). */
    juce::String getItemName (int id) const;

    /** The absolute path, or the empty string for an unknown id. */
    juce::String getAbsolutePath (int id) const;

    int getNumItems() const;

    /** The item's state as XML text; empty for an index out of range. */
    juce::String getItemStateText (int index) const;

    /** A snapshot of all items for the pool's file list. */
    juce::Array<ItemInfo> createItemInfoList() const;

    /** A list of the items that could not be opened, with "Relocate..." buttons that reload
        relative to projectFolder; null when every item is open (or the pool is empty). */
    std::unique_ptr<AudioFileIssuesComponent> createIssuesComponent (const juce::String& projectFolder);

    /** The last id handed out. */
    int getUniqueIdCounter() const;

    //==============================================================================
    // The offline renderer's play plan.

    /** Appends a play item to the play plan (the pool owns it). */
    void addPlayItem (std::unique_ptr<PlayItem> item);

    /** Queues the playback of one action: the pool item it names (when that item is ready) with
        the action's positions, loop, pitch, cuts, envelope, pre-delay, level, pan and gain matrix,
        rendered at sampleRate. An action without a ready item queues an item without a source. */
    void addPlayAction (const Trigger& trigger, const PlayPlanAction& action, double sampleRate);

    /** Renders the queued play items block by block (16384 samples) into one buffer whose channel
        k is kernel channel k, until every item has finished; the play plan is empty afterwards.
        When the next block would take the buffer above memoryLimitBytes, the render stops there
        and truncated is set. Null when nothing was rendered, and when the rendering thread was
        asked to stop meanwhile (no partial kernel is handed over then). */
    std::unique_ptr<AudioSampleBufferQx> renderPlayPlan (double sampleRate, juce::int64 memoryLimitBytes,
                                                         bool& truncated);

    /** Adds one block of every queued play item (and of the metronome clicks they queue) into the
        block, and removes the items that have finished. */
    void renderBlock (juce::AudioBuffer<float>& block, double sampleRate);

    /** Deletes every queued play item. */
    void clearPlayPlan();

    int getNumPlayItems() const;

    //==============================================================================
    /** The background loader's body: loads parts of files that need them and moves the cache
        level with the pinned memory. Runs only when background loading is enabled. */
    void run() override;

    /** One step of the cache policy: frees the loaded part used longest ago when over budget
        (result 1) and requests the unloaded part used last (result + 1). 0 without a cache limit. */
    int cacheStep();

    const Settings& getSettings() const noexcept { return settings; }
    juce::int64 getTimeBaseMs() const noexcept { return timeBaseMs; }

    /** Guards the item list, the play plan and every item operation. */
    const juce::CriticalSection& getPoolLock() const noexcept { return poolLock; }

protected:
    void storeState() override;
    /** Replaces the items by the stored ones (in reverse order, files closed until reloadItems).
        The id counter ends at least at the highest restored id, so new files never reuse one. */
    void restoreState() override;

private:
    void startThreadIfEnabled();
    void stopPoolThread();
    AudioPoolItem* findLastItem (int id) const;
    void updateLoadCounters();

    AudioPoolMemoryInfo* memoryInfo;
    juce::uint32 threadStartTime = 0;
    juce::CriticalSection poolLock;
    juce::OwnedArray<AudioPoolItem, juce::CriticalSection> items;
    juce::OwnedArray<PlayItem, juce::CriticalSection> playItems;
    int uniqueIdCounter = 0;
    std::unique_ptr<juce::AudioBuffer<float>> renderScratch;
    const Settings settings;
    const juce::int64 timeBaseMs;

    JUCE_DECLARE_NON_COPYABLE (AudioPool)
};
} // namespace QxLib
