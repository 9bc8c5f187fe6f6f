/*
 * Runs thumbnail builds on a thread of its own, with one lock guarding both the requested section
 * and the published result. setSource stores a request and starts or wakes the thread. run
 * snapshots the request, builds outside the lock, publishes the thumbnail with its peak, sends a
 * change message, then sleeps until woken again. Requests made during a build are taken up by one
 * further pass that uses the newest values. Readers on the message thread get shared pointers, so
 * a thumbnail stays alive while it is drawn.
 */
#include "audiopool/ThumbnailBackgroundRender.h"
#include "audiopool/AudioSampleBufferQx.h"
#include "gui/AudioThumbnailSettings.h"

namespace QxLib
{
ThumbnailBackgroundRender::ThumbnailBackgroundRender()
    : juce::Thread ("ThumbnailBackgroundRender")
{
}

ThumbnailBackgroundRender::~ThumbnailBackgroundRender()
{
    // Stopping the thread first, which also wakes it from wait, means no build can publish into
    // the members released below.
    stopThread (10000);

    const juce::ScopedLock sl (lock);
    thumbnail.reset();
    source.reset();
}

void ThumbnailBackgroundRender::setSource (std::shared_ptr<AudioSampleBufferQx> newSource, double start,
                                           double end, int blockSize)
{
    {
        const juce::ScopedLock sl (lock);
        source = std::move (newSource);
        relativeStart = start;
        relativeEnd = end;
        // A block size of 0 or less becomes 1.
        samplesPerBlock = juce::jmax (1, blockSize);
    }

    // The first request starts the thread; later ones only wake it.
    if (isThreadRunning())
        notify();
    else
        startThread();
}

double ThumbnailBackgroundRender::getLengthInSeconds() const
{
    const juce::ScopedLock sl (lock);
    return lengthInSeconds;
}

int ThumbnailBackgroundRender::getNumChannels() const
{
    const juce::ScopedLock sl (lock);
    return channelCount;
}

float ThumbnailBackgroundRender::getPeak() const
{
    const juce::ScopedLock sl (lock);
    return peak;
}

std::shared_ptr<const AudioThumbnailQx> ThumbnailBackgroundRender::getThumbnail() const
{
    const juce::ScopedLock sl (lock);
    return thumbnail;
}

void ThumbnailBackgroundRender::draw (juce::Graphics& g, int x, int y, int width, int height, float verticalScale,
                                      float verticalOffset, bool logarithmic, int showSingleChannel,
                                      float logResolution) const
{
    // The shared copy keeps the thumbnail alive while the thread installs a newer one.
    const auto current = getThumbnail();

    if (current == nullptr)
        return;

    // The saved state restores the origin and clip after drawing.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (x, y);
    g.reduceClipRegion (0, 0, width, height);
    current->drawChannels (g, width, height, verticalScale, verticalOffset, logarithmic, showSingleChannel,
                           logResolution, 0.0f, 1.0f);
}

void ThumbnailBackgroundRender::drawThumbnail (juce::Graphics& g, juce::Rectangle<int> area, bool logarithmic,
                                               int showSingleChannel, float logResolution) const
{
    draw (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 1.0f, 0.0f, logarithmic,
          showSingleChannel, logResolution);
}

void ThumbnailBackgroundRender::drawThumbnail (juce::Graphics& g, juce::Rectangle<int> area,
                                               const AudioThumbnailSettings& settings) const
{
    drawThumbnail (g, area,
                   settings.getBool (AudioThumbnailSettings::logarithmicId(), AudioThumbnailSettings::defaultLogarithmic),
                   settings.getShowSingleChannel(),
                   settings.getFloat (AudioThumbnailSettings::logResolutionId(),
                                      AudioThumbnailSettings::defaultLogResolution));
}

void ThumbnailBackgroundRender::run()
{
    while (! threadShouldExit())
    {
        std::shared_ptr<AudioSampleBufferQx> snapshot;
        double start, end;
        int blockSize;

        {
            const juce::ScopedLock sl (lock);
            // Holding the shared pointer keeps the buffer alive through the build, even if
            // setSource replaces it meanwhile.
            snapshot = source;
            start = relativeStart;
            end = relativeEnd;
            blockSize = samplesPerBlock;
            lengthInSeconds = snapshot != nullptr ? snapshot->getLengthInSeconds() : 0.0;
            channelCount = snapshot != nullptr ? snapshot->getNumChannels() : 0;
        }

        // An empty or missing source still sends a change message, so displays drop the previous
        // waveform.
        if (snapshot == nullptr || snapshot->getNumSamples() == 0 || snapshot->getNumChannels() == 0)
        {
            {
                const juce::ScopedLock sl (lock);
                thumbnail.reset();
                peak = 0.0f;
            }

            sendChangeMessage();
        }
        else
        {
            auto& samples = snapshot->getBuffer();
            const int n = samples.getNumSamples();
            // Example: n 1000, start 0.25 and end 0.75 give first 250 and last 750, a 500-sample
            // section. A start of 1 gives first 999, and last never falls below first.
            const int first = juce::jlimit (0, n - 1, (int) (start * n));
            const int last = juce::jlimit (first, n, (int) (end * n));

            // A view on the section: the samples are not copied.
            const juce::AudioBuffer<float> section (samples.getArrayOfWritePointers(), samples.getNumChannels(),
                                                    first, last - first);
            // Built outside the lock so the getters and draw are not held up while it runs.
            auto built = std::make_shared<const AudioThumbnailQx> (section, blockSize, nullptr);

            {
                const juce::ScopedLock sl (lock);
                peak = built->getPeak();
                thumbnail = std::move (built);
            }

            sendChangeMessage();
        }

        // A stop requested during the build ends the loop here without entering wait.
        if (threadShouldExit())
            break;

        // Sleeps with no timeout until setSource or stopThread wakes it.
        wait (-1);
    }
}
} // namespace QxLib
