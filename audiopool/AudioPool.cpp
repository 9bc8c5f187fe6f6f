#include "audiopool/AudioPool.h"
#include "audiopool/AudioFileIssuesComponent.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioPoolPlayItem.h"
#include "platform/StoredPaths.h"
#include "processor/NumberText.h"

namespace QxLib
{
namespace
{
const juce::Identifier uniqueIdCounterId ("uniqueIdCounter");
const juce::Identifier itemListId ("AudioPoolItemList");
} // namespace

AudioPool::AudioPool (AudioPoolMemoryInfo* info, Settings poolSettings)
    : juce::Thread ("AudioPoolBackgroundThread"),
      memoryInfo (info),
      settings (poolSettings),
      timeBaseMs (juce::Time::currentTimeMillis())
{
    if (memoryInfo != nullptr)
        memoryInfo->cacheLevel = settings.maxCacheLevel;
}

AudioPool::~AudioPool()
{
    notifyDeletion();
    stopPoolThread();

    const juce::ScopedLock sl (poolLock);
    playItems.clear();
    items.clear();
    renderScratch.reset();
}

juce::Identifier AudioPool::getTypeName() const
{
    static const juce::Identifier type ("AudioPool");
    return type;
}

void AudioPool::stopPoolThread()
{
    if (juce::Thread::getCurrentThread() != this)
        stopThread (threadStopTimeoutMs);
}

void AudioPool::startThreadIfEnabled()
{
    if (settings.backgroundLoadingEnabled && ! isThreadRunning())
        startThread();
}

//==============================================================================
int AudioPool::addFile (const juce::String& path, int& status)
{
    stopPoolThread();
    status = audioPoolNothingDone;
    int newId = 0;

    {
        const juce::ScopedLock sl (poolLock);
        ++uniqueIdCounter;
        newId = uniqueIdCounter;

        for (auto* item : items)
        {
            if (item->getFileNameAbsolute() == path)
            {
                status = audioPoolAlreadyOpen;
                const int existingId = item->getUniqueID();
                startThreadIfEnabled();
                return existingId;
            }
        }
    }

    auto item = std::make_unique<AudioPoolItem> (this, newId, memoryInfo, settings.makePartThumbnails,
                                                 settings.samplesPerThumbnailBlock, timeBaseMs,
                                                 ! settings.cacheLimitEnabled);
    status = item->open (path);
    int result = -1;

    if (status == audioPoolOpened)
    {
        const juce::ScopedLock sl (poolLock);

        // Another caller may have added the same file while this one was opening it.
        for (auto* existing : items)
        {
            if (existing->getFileNameAbsolute() == path)
            {
                status = audioPoolAlreadyOpen;
                result = existing->getUniqueID();
                break;
            }
        }

        if (result < 0)
        {
            items.add (item.release());
            result = newId;
            sendChangeMessage();
        }
    }

    item.reset();
    startThreadIfEnabled();
    return result;
}

void AudioPool::reloadItems (const juce::String& projectFolder)
{
    stopPoolThread();

    {
        const juce::ScopedLock sl (poolLock);

        for (auto* item : items)
        {
            if (! item->isReady())
            {
                auto status = item->open (item->getFileNameAbsolute());

                if (status == audioPoolFileNotFound && projectFolder.isNotEmpty()
                    && item->getFileNameRelative().isNotEmpty())
                {
                    const auto file = StoredPaths::resolveRelative (projectFolder, item->getFileNameRelative());

                    if (file != juce::File())
                        item->open (file.getFullPathName());
                }
            }

            if (! settings.cacheLimitEnabled && item->isReady() && ! item->loadParts (nullptr, -1, 0))
                item->setStatus (audioPoolUnreadable);
        }
    }

    startThreadIfEnabled();
}

void AudioPool::updateRelativePaths (const juce::String& projectFolder)
{
    {
        const juce::ScopedLock sl (poolLock);

        for (auto* item : items)
            item->updateRelativePath (projectFolder);
    }

    sendChangeMessage();
}

void AudioPool::relocateItem (int id, const juce::String& newPath)
{
    {
        const juce::ScopedLock sl (poolLock);

        if (auto* item = getItemById (id))
            item->setAbsolutePath (newPath);
    }

    sendChangeMessage();
}

void AudioPool::removeUnusedItems (const juce::Array<int>& usedIds)
{
    stopPoolThread();

    {
        const juce::ScopedLock sl (poolLock);

        for (int i = items.size(); --i >= 0;)
        {
            const int id = items.getUnchecked (i)->getUniqueID();

            if (usedIds.contains (id))
                continue;

            for (int p = playItems.size(); --p >= 0;)
                if (playItems.getUnchecked (p)->getItemId() == id)
                    playItems.remove (p);

            items.remove (i);
            sendChangeMessage();
        }
    }

    startThreadIfEnabled();
}

AudioPoolItem* AudioPool::getItemById (int id) const
{
    const juce::ScopedLock sl (poolLock);

    for (auto* item : items)
        if (item->getUniqueID() == id)
            return item;

    return nullptr;
}

AudioPoolItem* AudioPool::findLastItem (int id) const
{
    for (int i = items.size(); --i >= 0;)
        if (items.getUnchecked (i)->getUniqueID() == id)
            return items.getUnchecked (i);

    return nullptr;
}

int AudioPool::getNumChannels (int id) const
{
    const juce::ScopedLock sl (poolLock);
    auto* item = getItemById (id);
    return item != nullptr ? item->getBuffer().getNumChannels() : -1;
}

bool AudioPool::isItemReady (int id) const
{
    const juce::ScopedLock sl (poolLock);
    auto* item = findLastItem (id);
    return item != nullptr && item->isReady();
}

juce::String AudioPool::getItemName (int id) const
{
    const juce::ScopedLock sl (poolLock);
    auto* item = getItemById (id);

    if (item == nullptr)
        return "not_found";

    return StoredPaths::getFileNameWithoutExtension (item->getDisplayPath());
}

juce::String AudioPool::getAbsolutePath (int id) const
{
    const juce::ScopedLock sl (poolLock);
    auto* item = getItemById (id);
    return item != nullptr ? item->getFileNameAbsolute() : juce::String();
}

int AudioPool::getNumItems() const
{
    const juce::ScopedLock sl (poolLock);
    return items.size();
}

juce::String AudioPool::getItemStateText (int index) const
{
    const juce::ScopedLock sl (poolLock);
    auto* item = items[index];
    return item != nullptr ? item->toXmlString() : juce::String();
}

juce::Array<AudioPool::ItemInfo> AudioPool::createItemInfoList() const
{
    const juce::ScopedLock sl (poolLock);
    juce::Array<ItemInfo> list;

    for (auto* item : items)
        list.add ({ item->getUniqueID(), item->getFileNameAbsolute(), item->getFileNameRelative(), item->getStatus() });

    return list;
}

std::unique_ptr<AudioFileIssuesComponent> AudioPool::createIssuesComponent (const juce::String& projectFolder)
{
    const auto list = createItemInfoList();

    if (list.isEmpty())
        return nullptr;

    auto component = std::make_unique<AudioFileIssuesComponent> (list, juce::String(), true, this, projectFolder);
    return component->getNumRows() > 0 ? std::move (component) : nullptr;
}

int AudioPool::getUniqueIdCounter() const
{
    const juce::ScopedLock sl (poolLock);
    return uniqueIdCounter;
}

//==============================================================================
void AudioPool::addPlayItem (std::unique_ptr<PlayItem> item)
{
    const juce::ScopedLock sl (poolLock);
    playItems.add (item.release());
}

void AudioPool::clearPlayPlan()
{
    const juce::ScopedLock sl (poolLock);
    playItems.clear();
}

int AudioPool::getNumPlayItems() const
{
    const juce::ScopedLock sl (poolLock);
    return playItems.size();
}

//==============================================================================
void AudioPool::storeState()
{
    const juce::ScopedLock sl (poolLock);
    setProperty (uniqueIdCounterId, uniqueIdCounter);

    for (auto* item : items)
        appendChild (itemListId, *item);
}

void AudioPool::restoreState()
{
    stopPoolThread();

    {
        const juce::ScopedLock sl (poolLock);

        if (! playItems.isEmpty())
            clearPlayPlan();

        uniqueIdCounter = NumberText::toInt (getProperty (uniqueIdCounterId, 0));
        items.clear();

        const auto list = getListTree (itemListId);

        for (int i = juce::jmin (getNumChildrenOf (list), maxRestoredItems); --i >= 0;)
        {
            auto item = std::make_unique<AudioPoolItem> (this, -1, memoryInfo, settings.makePartThumbnails,
                                                         settings.samplesPerThumbnailBlock, timeBaseMs,
                                                         ! settings.cacheLimitEnabled);
            restoreChildAt (list, i, *item);
            uniqueIdCounter = juce::jmax (uniqueIdCounter, item->getUniqueID());
            items.add (item.release());
        }

        sendChangeMessage();
    }

    startThreadIfEnabled();
}

//==============================================================================
void AudioPool::updateLoadCounters()
{
    int needsSamples = 0;
    int needsThumbnails = 0;
    int numItems = 0;

    {
        const juce::ScopedLock sl (poolLock);
        numItems = items.size();

        for (auto* item : items)
        {
            const int need = item->getLoadNeed();
            needsSamples += need == 2 ? 1 : 0;
            needsThumbnails += need == 1 ? 1 : 0;
        }
    }

    if (memoryInfo == nullptr)
        return;

    memoryInfo->itemCount = numItems;
    memoryInfo->loadingCount = needsSamples <= 2 ? needsThumbnails : needsSamples + needsThumbnails;
    memoryInfo->poolStatus = needsSamples > 0 ? 2 : (needsThumbnails > 0 ? 1 : 0);
}

void AudioPool::run()
{
    if (memoryInfo == nullptr)
        return;

    memoryInfo->poolStatus = 1;
    threadStartTime = juce::Time::getMillisecondCounter();

    for (int i = 0; i < 100 && ! threadShouldExit(); ++i)
        wait (10);

    while (! threadShouldExit())
    {
        wait (150);

        for (int j = 0; j < getNumItems(); ++j)
        {
            updateLoadCounters();
            const int status = memoryInfo->poolStatus;

            if (status < 1)
                wait (150);

            for (int step = 0; step < 64 && ! threadShouldExit() && cacheStep() != 0; ++step)
                if (status < 1)
                    wait (10);

            if (status == 1 || status == 2)
            {
                const juce::ScopedLock sl (poolLock);

                if (auto* item = items[j])
                    item->loadParts (this, 64, status);
            }

            if (threadShouldExit())
                break;

            const auto ratio = (float) memoryInfo->pinnedBytes.load()
                             / (float) juce::jmax (settings.memoryBudgetBytes, (juce::uint32) 1);
            const int level = memoryInfo->cacheLevel;
            int newLevel = level;

            if (ratio > 0.75f)
                newLevel = juce::jmax (level - 1, 0);
            else if (ratio < 0.25f)
                newLevel = juce::jmin (level + 1, settings.maxCacheLevel);

            if (newLevel != level)
            {
                memoryInfo->cacheLevel = newLevel;

                {
                    const juce::ScopedLock sl (poolLock);

                    for (auto* item : items)
                        item->applyCacheLevel();
                }

                if (newLevel < level)
                    cacheStep();
            }
        }

        cacheStep();
    }
}

int AudioPool::cacheStep()
{
    if (! settings.cacheLimitEnabled || memoryInfo == nullptr)
        return 0;

    const juce::ScopedLock sl (poolLock);

    // Over all items and their parts in order: the candidate whose stamp wins (first found wins ties).
    struct Found { AudioPoolItem* item = nullptr; int part = -1; juce::int64 stamp = 0; };
    auto search = [this] (bool evict)
    {
        Found found;

        for (auto* item : items)
        {
            int index = -1;
            juce::int64 stamp = 0;
            const auto& buffer = item->getBuffer();

            if (evict ? buffer.findPartToEvict (index, stamp) : buffer.findPartToLoad (index, stamp))
                if (found.item == nullptr || (evict ? stamp < found.stamp : stamp > found.stamp))
                    found = { item, index, stamp };
        }

        return found;
    };

    int result = 0;
    juce::int64 evictedStamp = -1;

    if (memoryInfo->loadedBytes.load() > (juce::int64) settings.memoryBudgetBytes && ! items.isEmpty())
    {
        const auto oldest = search (true);

        if (oldest.item != nullptr)
        {
            oldest.item->getBuffer().unloadPart (oldest.part);
            evictedStamp = oldest.stamp;
            result = 1;
        }
    }

    const auto newest = search (false);

    if (newest.item != nullptr && newest.stamp > evictedStamp && newest.stamp != 0)
    {
        newest.item->getBuffer().requestPart (newest.part);
        ++result;
    }

    return result;
}
} // namespace QxLib
