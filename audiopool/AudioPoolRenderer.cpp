// The offline renderer of the audio pool: queues one play item per action, renders the play plan
// block by block into kernel channels, adds metronome clicks and joins the blocks.
#include "audiopool/AudioBufferUtilities.h"
#include "audiopool/AudioPool.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/AudioPoolPlayItem.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/CachedAudioBufferPlugin.h"
#include "audiopool/MetroNomeClick.h"
#include "audiopool/PlayPlanAction.h"

#include <cmath>

namespace QxLib
{
namespace
{
/** The metronome click play items that fall into the source positions [before, after) of a play
    item whose click track is on. */
void queueClicks (AudioPool& pool, const AudioPool::PlayItem& item, juce::int64 before, juce::int64 after,
                  double sampleRate)
{
    const auto& metronome = item.getMetronome();

    // Only usable timing is scheduled: a bar or beat below 1 or an unusable tempo would divide by
    // zero or queue clicks without end.
    if (! metronome.isPlayable())
        return;

    const double rate = item.getSourceSampleRate();
    const double pitch = item.getPitch();

    if (rate <= 1.0 || pitch <= 0.0)
        return;

    const double beat = 60.0 / metronome.bpm / (metronome.beat * 0.25);
    const double barLength = metronome.bar * beat;
    const double shift = juce::jmax (0.0, (std::trunc ((metronome.offset + item.getPreDelay()) / barLength) + 1.0) * barLength
                                              - metronome.offset);

    if (! std::isfinite (shift) || rate * shift > 1.0e15)
        return;

    const auto m = (juce::int64) (rate * shift);
    const juce::int64 start = before + m;
    const juce::int64 end = after + m;

    if (end <= start)
        return;

    const double beatSamples = rate * beat;
    const auto first = (juce::int64) std::trunc ((double) juce::jmax ((juce::int64) 0, start - 100) / beatSamples);
    const auto last = (juce::int64) std::trunc ((double) (end + 100) / beatSamples);

    for (juce::int64 i = first; i <= last; ++i)
    {
        const auto v = (juce::int64) ((double) i * beat * rate);

        if (v < start || v >= end)
            continue;

        const bool high = i % metronome.bar == 0;
        MetroNomeClick* click = high ? static_cast<MetroNomeClick*> (ClaveHighClick::getInstance())
                                     : static_cast<MetroNomeClick*> (ClaveLowClick::getInstance());

        if (click == nullptr)
            continue;

        std::unique_ptr<QxAudioPlugin> source;

        if (high)
            source = std::make_unique<MetroNomeClickPluginHigh> (&click->getBuffer(), click->getSampleRate());
        else
            source = std::make_unique<MetroNomeClickPluginLow> (&click->getBuffer(), click->getSampleRate());

        AudioPool::PlayItem::Settings settings;
        settings.gain = (float) metronome.volume.toGain() * (high ? 1.0f : 0.7f);
        settings.preDelay = juce::jmax (0.0, (double) (v - start) / rate / pitch);
        settings.sampleRate = sampleRate;
        settings.gainMatrix = metronome.mixConfig;
        settings.highCut = metronome.lowPassFrequency;
        pool.addPlayItem (std::make_unique<AudioPool::PlayItem> (settings, std::move (source)));
    }
}
} // namespace

void AudioPool::addPlayAction (const Trigger& trigger, const PlayPlanAction& action, double sampleRate)
{
    const juce::ScopedLock sl (poolLock);

    const bool looping = action.playMode == 3 || action.playMode == 4;
    std::unique_ptr<QxAudioPlugin> source;

    if (action.atype == PlayPlanAction::PlayPoolItemActionType)
        if (auto* item = getItemById (action.codeNum))
            if (item->isReady())
                source = item->getBuffer().createPlugin (looping, action.startPosition, action.endPosition,
                                                         action.xFadeTime, action.xFadeConstantPower);

    PlayItem::Settings settings;
    settings.trigger = trigger;
    settings.playMode = looping ? PlayItem::loop : PlayItem::playOnce;
    settings.itemId = action.atype == PlayPlanAction::PlayPoolItemActionType ? action.codeNum : -1;
    settings.gain = (float) action.volume.toGain();
    settings.attackTime = action.attackTime;
    settings.releaseTime = action.releaseTime;
    settings.sampleRate = sampleRate;
    settings.pitch = action.pitch;
    settings.pan = action.pan;
    settings.startPosition = action.startPosition;
    settings.endPosition = action.endPosition;
    settings.gainMatrix = action.gains;
    settings.lowCut = action.highPassFrequency;
    settings.highCut = action.lowPassFrequency;
    settings.preDelay = action.preDelay;
    settings.metronome = action.metronome;
    settings.muteGroup = action.muteGroup;
    settings.xFadeTime = action.xFadeTime;
    settings.atype = action.atype;

    addPlayItem (std::make_unique<PlayItem> (settings, std::move (source)));
}

void AudioPool::renderBlock (juce::AudioBuffer<float>& block, double sampleRate)
{
    const juce::ScopedLock sl (poolLock);

    if (! (sampleRate > 0.0))
        return;

    if (renderScratch == nullptr)
        renderScratch = std::make_unique<juce::AudioBuffer<float>> (1, 1);

    const int n = block.getNumSamples();

    // Clicks queued by an item are appended and rendered later in this same pass.
    for (int i = 0; i < playItems.size(); ++i)
    {
        auto* item = playItems.getUnchecked (i);
        const auto before = item->getPosition();

        if (item->hasChain())
        {
            const int channels = item->getNumChannels();

            if (channels > renderScratch->getNumChannels() || n > renderScratch->getNumSamples())
                renderScratch->setSize (juce::jmax (channels, renderScratch->getNumChannels()),
                                        juce::jmax (n, renderScratch->getNumSamples()), false, false, true);

            juce::AudioBuffer<float> view (renderScratch->getArrayOfWritePointers(), channels, n);

            if (! item->isReleased())
            {
                item->process (view);
                item->mixInto (block, view);
                item->commitRamps();
            }
        }
        else
        {
            item->advancePositionCounter (n);
        }

        if (item->getMetronome().on)
            queueClicks (*this, *item, before, item->getPosition(), sampleRate);
    }

    for (int i = playItems.size(); --i >= 0;)
    {
        auto* item = playItems.getUnchecked (i);
        const bool done = item->hasChain() ? (item->getProgress() == 1.0f || item->isReleased())
                                           : item->isFinished();

        if (done)
            playItems.remove (i);
    }
}

std::unique_ptr<AudioSampleBufferQx> AudioPool::renderPlayPlan (double sampleRate, juce::int64 memoryLimitBytes,
                                                                bool& truncated)
{
    const juce::ScopedLock sl (poolLock);
    truncated = false;

    int width = 0;

    for (auto* item : playItems)
        width = juce::jmax (width, item->getGainMatrix().getLongestRowLength());

    // Without a kernel channel nothing can be rendered; items that never finish would otherwise
    // keep the render going without end, as the empty blocks cost no memory.
    if (width == 0)
    {
        clearPlayPlan();
        return nullptr;
    }

    juce::OwnedArray<juce::AudioBuffer<float>> blocks;
    const juce::int64 blockBytes = AudioPoolMemoryInfo::bytesFor (width, renderBlockSize);
    juce::int64 bytes = 0;

    while (! playItems.isEmpty())
    {
        // A rebuild that is asked to stop hands over no partial kernel.
        if (juce::Thread::currentThreadShouldExit())
        {
            clearPlayPlan();
            return nullptr;
        }

        bytes += blockBytes;

        if (memoryLimitBytes < bytes)
        {
            truncated = true;
            clearPlayPlan();
            break;
        }

        auto* block = blocks.add (new juce::AudioBuffer<float> (width, renderBlockSize));
        block->clear();
        renderBlock (*block, sampleRate);
    }

    if (blocks.isEmpty())
        return nullptr;

    return joinAudioBuffers (blocks, sampleRate, memoryLimitBytes + 1024);
}
} // namespace QxLib
