#include "audiopool/AudioPoolItem.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "platform/StoredPaths.h"
#include "processor/NumberText.h"
#include "processor/StoredXmlText.h"

namespace QxLib
{
namespace
{
const juce::Identifier fileNameAbsoluteId ("fileNameAbsolute");
const juce::Identifier fileNameRelativeId ("fileNameRelative");
const juce::Identifier uniqueIDId ("uniqueID");
const juce::Identifier storedFileLengthInSamplesId ("storedFileLengthInSamples");
const juce::Identifier storedFileSampleRateId ("storedFileSampleRate");
const juce::Identifier storedFileNumChannelsId ("storedFileNumChannels");
} // namespace

AudioPoolItem::AudioPoolItem (AudioPool* owner, int id, AudioPoolMemoryInfo* info, bool makePartThumbnails,
                              int samplesPerThumbnailBlock, juce::int64 timeBaseMs, bool pinAllParts)
    : uniqueID (id),
      buffer (info, id, makePartThumbnails, samplesPerThumbnailBlock, timeBaseMs, pinAllParts),
      pool (owner),
      memoryInfo (info)
{
    if (pool != nullptr)
        buffer.setMemoryLimit (pool->getSettings().memoryLimitBytes);
}

AudioPoolItem::~AudioPoolItem()
{
    if (pool != nullptr && pool->isThreadRunning() && juce::Thread::getCurrentThread() != pool)
        pool->stopThread (AudioPool::threadStopTimeoutMs);
}

juce::Identifier AudioPoolItem::getTypeName() const
{
    static const juce::Identifier type ("AudioPoolItem");
    return type;
}

int AudioPoolItem::open (const juce::String& path)
{
    status = buffer.open (path);

    if (status == audioPoolOpened)
        fileNameAbsolute = path;

    return status;
}

bool AudioPoolItem::isReady() const
{
    return buffer.getFilePath().isNotEmpty() && buffer.getNumParts() > 0;
}

int AudioPoolItem::getLoadNeed() const
{
    return buffer.getMaxLoadNeed();
}

bool AudioPoolItem::loadParts (juce::Thread* thread, int maxParts, int minNeed)
{
    return buffer.loadParts (thread, maxParts, minNeed);
}

juce::String AudioPoolItem::getDisplayPath() const
{
    return fileNameAbsolute.isNotEmpty() ? fileNameAbsolute : fileNameRelative;
}

void AudioPoolItem::setAbsolutePath (const juce::String& path)
{
    fileNameAbsolute = path;
    fileNameRelative = {};
}

void AudioPoolItem::updateRelativePath (const juce::String& projectFolder)
{
    // A path made on another system (a Windows drive path) keeps the relative path it came with.
    if (! StoredPaths::isAbsolute (projectFolder) || ! StoredPaths::isAbsolute (fileNameAbsolute))
        return;

    const auto relative = juce::File (fileNameAbsolute).getRelativePathFrom (juce::File (projectFolder));

    // The relative path is longer than the stored absolute one by the folder's "../" steps. Where
    // that would take it past what the stored-text gate lets one value cost the reader (only a
    // restored path far longer than any this system names comes near), the next restore would
    // refuse the project: the relative path the item already has is kept.
    if (XmlReferenceCost::ofWrittenValue (relative.toRawUTF8(), relative.getNumBytesAsUTF8())
        <= StoredXmlText::maxAttributeReferenceCost)
        fileNameRelative = relative;
}

void AudioPoolItem::applyCacheLevel()
{
    buffer.pinPartsAtPositions (playPositions, memoryInfo != nullptr ? memoryInfo->cacheLevel : 1);
}

void AudioPoolItem::storeState()
{
    setProperty (fileNameAbsoluteId, fileNameAbsolute);
    setProperty (fileNameRelativeId, fileNameRelative);
    setProperty (uniqueIDId, uniqueID);
    setProperty (storedFileLengthInSamplesId, buffer.getLengthInSamples());
    setProperty (storedFileSampleRateId, buffer.getSampleRate());
    setProperty (storedFileNumChannelsId, buffer.getNumChannels());
}

void AudioPoolItem::restoreState()
{
    fileNameAbsolute = getProperty (fileNameAbsoluteId, juce::String()).toString();
    fileNameRelative = getProperty (fileNameRelativeId, juce::String()).toString();
    uniqueID = NumberText::toInt (getProperty (uniqueIDId, 0));
    buffer.setOwnerId (uniqueID);
}
} // namespace QxLib
