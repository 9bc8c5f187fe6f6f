/*
 * Plays a CachedAudioBuffer into the output buffers of process calls, either once to the file's
 * end or in a loop between a start and an end sample. Relative start and end positions and a
 * crossfade time are turned into sample counts whenever they are set, and the single-channel
 * scratch buffer is grown at the same moment, so process never allocates. The play position is an
 * atomic that process reads and advances chunk by chunk, and the setters can replace it. When
 * looping with a crossfade, the last samples before the loop end are blended with the samples just
 * before the loop start, so the jump back is seamless.
 */
#include "audiopool/CachedAudioBufferPlugin.h"

#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/CachedAudioBuffer.h"
#include "audiopool/SampleCounts.h"

#include <cmath>

namespace QxLib
{
namespace
{
using SampleCounts::toIntSaturated;

double clampRelative (double x) noexcept
{
    // x == x is false only for NaN, which therefore maps to 0 rather than passing through jlimit.
    return x == x ? juce::jlimit (0.0, 1.0, x) : 0.0;
}

// Constant-power weights of the partner (b) and the gain that keeps the power (n).
double partnerWeight (double v) noexcept
{
    v = juce::jlimit (0.0, 1.0, v);
    // The partner share grows from 0 at v = 0 to 1 at v = 1 and is exactly 0.5 at v = 0.5.
    return std::sqrt (v) / (std::sqrt (v) + std::sqrt (1.0 - v));
}

double powerGain (double v) noexcept
{
    v = juce::jlimit (0.0, 1.0, v);
    const double b = partnerWeight (v);
    const double a = std::sqrt (1.0 - v) / (std::sqrt (v) + std::sqrt (1.0 - v));
    // Scales the mix of the two weights back to unit power; at v = 0.5 both weights are 0.5, so
    // the gain is 1 / sqrt (0.5), about 1.414.
    return 1.0 / std::sqrt (a * a + b * b);
}
} // namespace

CachedAudioBufferPlugin::CachedAudioBufferPlugin (CachedAudioBuffer* b, bool shouldLoop, double start, double end,
                                                  double crossfade, bool constantPower,
                                                  const AudioPoolMemoryInfo* info)
    : loop (shouldLoop), buffer (b), constantPowerCrossfade (constantPower), memoryInfo (info)
{
    // Fixed at construction; readChunk and crossfadeChunk map output channels onto this count.
    fileChannels = buffer != nullptr ? buffer->getNumChannels() : 0;
    setStartPosition (start);
    setEndPosition (end);
    // Comes after start and end because the scratch size that ensureScratch sets depends on all
    // three values.
    setCrossfadeSeconds (crossfade);
    position.store (startSample, std::memory_order_release);
}

CachedAudioBufferPlugin::~CachedAudioBufferPlugin() = default;

juce::Identifier CachedAudioBufferPlugin::getTypeName() const
{
    static const juce::Identifier name ("CachedAudioBufferPlugin");
    return name;
}

int CachedAudioBufferPlugin::getLengthInSamples()
{
    return buffer != nullptr ? buffer->getLengthInSamples() : 0;
}

double CachedAudioBufferPlugin::getSampleRate()
{
    return buffer != nullptr ? buffer->getSampleRate() : 0.0;
}

int CachedAudioBufferPlugin::getNumChannels()
{
    return buffer != nullptr ? buffer->getNumChannels() : 0;
}

float CachedAudioBufferPlugin::getProgress()
{
    return progressOf (getPosition(), getLengthInSamples());
}

void CachedAudioBufferPlugin::setStartPosition (double relative)
{
    const int length = getLengthInSamples();
    relativeStart = clampRelative (relative);
    startSample = juce::jmax (0, juce::jmin (toIntSaturated (length * relativeStart), length));
    ensureScratch();
}

void CachedAudioBufferPlugin::setEndPosition (double relative)
{
    const int length = getLengthInSamples();
    relativeEnd = clampRelative (relative);
    endSample = juce::jmax (0, juce::jmin (toIntSaturated (length * relativeEnd), length));
    ensureScratch();
}

void CachedAudioBufferPlugin::setPosition (double relative)
{
    const int length = getLengthInSamples();
    const double target = length * relative;
    // Relative is not clamped here. With a length of 1000, a relative position of 1.0 gives 999
    // and -0.5 gives 0. With a length of 0 the first branch gives -1, which the next check raises
    // to 0.
    int p = target >= (double) length ? length - 1 : toIntSaturated (target);

    if (p < 0)
        p = 0;

    position.store (p, std::memory_order_release);
}

void CachedAudioBufferPlugin::setCrossfadeSeconds (double seconds)
{
    crossfadeSeconds = seconds;
    crossfadeSamples = seconds >= 0.0 ? juce::jmax (0, toIntSaturated (getSampleRate() * seconds)) : 0;
    ensureScratch();
}

void CachedAudioBufferPlugin::ensureScratch()
{
    // The crossfade cannot be longer than the audio before the loop start, which supplies the
    // partner samples, or longer than the loop itself. The same formula is used in crossfadeChunk.
    const int h = juce::jmax (0, juce::jmin (crossfadeSamples, startSample, endSample - startSample));

    // Only grows, so repeated setter calls never shrink the buffer that crossfadeChunk relies on.
    if (h > scratch.getNumSamples())
        scratch.setSize (1, h, false, false, true);
}

int CachedAudioBufferPlugin::lookAhead() const noexcept
{
    return memoryInfo != nullptr ? memoryInfo->cacheLevel : 0;
}

void CachedAudioBufferPlugin::readChunk (juce::AudioBuffer<float>& destination, int numChannels, int destStart,
                                         int sourceStart, int count)
{
    for (int i = 0; i < numChannels; ++i)
    {
        if (fileChannels <= 0)
            destination.clear (i, destStart, count);
        else
            buffer->read (juce::jmin (i, fileChannels - 1), sourceStart, count, destination, i, destStart,
                          true, lookAhead());
    }
}

void CachedAudioBufferPlugin::crossfadeChunk (juce::AudioBuffer<float>& destination, int numChannels, int destStart,
                                              int p, int chunk, int length)
{
    readChunk (destination, numChannels, destStart, p, chunk);

    const int h = juce::jmax (0, juce::jmin (crossfadeSamples, startSample, endSample - startSample));

    if (h == 0 || fileChannels <= 0)
        return;

    // The fade covers [endSample - h, endSample), and its partner is [startSample - h,
    // startSample). Example: start 1000, end 5000, crossfade 200 gives h = 200 and a region from
    // 4800. A chunk at p = 4700 of 256 samples gives diff -100, reach 156, w0 0, w1 0.78, g 100,
    // count 156 and u 800.
    const int regionStart = endSample - h;
    const int diff = p - regionStart;
    const int reach = p + chunk - regionStart;

    if (reach <= 0)
        return;

    const double w0 = diff > 0 ? (double) diff / h : 0.0;
    const double w1 = (double) reach / h;
    const int g = diff > 0 ? 0 : regionStart - p;
    const int count = chunk - g;
    // Because h is at most startSample, u never falls below 0.
    const int u = (startSample - h) + juce::jmax (diff, 0);

    if (count <= 0 || u + count > length || count > scratch.getNumSamples())
        return;

    for (int i = 0; i < numChannels; ++i)
    {
        // y: the audio just before the loop start that the loop end fades towards.
        scratch.getWritePointer (0);
        buffer->read (juce::jmin (i, fileChannels - 1), u, count, scratch, 0, 0, true, lookAhead());

        const float* y = scratch.getReadPointer (0);
        float* d = destination.getWritePointer (i, destStart + g);

        if (! constantPowerCrossfade)
        {
            for (int k = 0; k < count; ++k)
            {
                // The weight rises linearly across the chunk's part of the region, so d fades from
                // x to y.
                const auto w = (float) (w0 + (w1 - w0) * k / count);
                const float x = d[k];
                d[k] = (-x + y[k]) * w + x;
            }

            continue;
        }

        // Gains are evaluated with square roots only at 32-sample block edges and are interpolated
        // linearly within each block.
        for (int k0 = 0; k0 < count; k0 += 32)
        {
            const int s = juce::jmin (32, count - k0);
            const double from = count <= 1 ? w0 : w0 + (w1 - w0) * k0 / count;
            const double to = count <= 1 ? w1 : w0 + (w1 - w0) * (k0 + s) / count;
            const double b0 = partnerWeight (from), b1 = partnerWeight (to);
            const double n0 = powerGain (from), n1 = powerGain (to);

            for (int j = 0; j < s; ++j)
            {
                const auto b = (float) (b0 + (b1 - b0) * j / s);
                const auto n = (float) (n0 + (n1 - n0) * j / s);
                const float x = d[k0 + j];
                d[k0 + j] = ((-x + y[k0 + j]) * b + x) * n;
            }
        }
    }
}

void CachedAudioBufferPlugin::process (QxAudioPluginProcessInfomation& info)
{
    auto* destination = info.outputBuffer;

    if (destination == nullptr || ! info.isValid() || info.numSamples <= 0)
        return;

    const int o = info.startSample;
    const int n = info.numSamples;
    const int numChannels = destination->getNumChannels();
    const int length = getLengthInSamples();
    int done = 0;

    auto clearRest = [&]
    {
        for (int i = 0; i < numChannels; ++i)
            destination->clear (i, o + done, n - done);
    };

    while (done < n)
    {
        int p = position.load (std::memory_order_acquire);
        int available;

        if (loop)
        {
            // An empty or inverted loop range plays silence for the rest of the block.
            if (startSample >= endSample)
                return clearRest();

            // A position beyond the end, for example one set by setPosition, gives 0 available.
            // The wrap below then moves it to the start, and the loop continues.
            available = juce::jmax (0, endSample - p);
        }
        else
        {
            if (p >= length)
                return clearRest();

            available = juce::jmax (0, length - p);
        }

        const int chunk = juce::jmin (available, n - done);

        if (chunk > 0)
        {
            if (loop && crossfadeSamples > 0)
                crossfadeChunk (*destination, numChannels, o + done, p, chunk, length);
            else
                readChunk (*destination, numChannels, o + done, p, chunk);
        }

        p += chunk;
        position.store (p, std::memory_order_release);
        done += chunk;

        if (! loop)
        {
            if (p == length)
                return clearRest();
        }
        else if (p >= endSample)
        {
            // The chunk size stops each chunk at endSample, so the next pass continues from the
            // loop start within the same block.
            position.store (startSample, std::memory_order_release);
        }
    }
}
} // namespace QxLib
