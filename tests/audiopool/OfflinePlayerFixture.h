// Float WAV files opened as fully loaded cached buffers, for the tests of the offline players and
// the renderer: every sample of the file reads back exactly. Also runs a player block by block.
#pragma once

#include "AudioFileFixtures.h"
#include "audiopool/AudioPoolMemoryInfo.h"
#include "audiopool/CachedAudioBuffer.h"
#include "audiopool/QxAudioPlugin.h"

#include <memory>

namespace PelmoraTest
{
class LoadedFiles
{
public:
    /** Writes the samples as a 32-bit float WAV, opens and loads it whole. */
    QxLib::CachedAudioBuffer* load (const juce::AudioBuffer<float>& samples, double sampleRate)
    {
        const auto file = folder.getFile ("f" + juce::String (buffers.size()) + ".wav");

        if (! writeAudioFile (file, samples, sampleRate, FixtureFormat::wavFloat))
            return nullptr;

        auto* b = buffers.add (new QxLib::CachedAudioBuffer (&memoryInfo, buffers.size() + 1, false, 0,
                                                             juce::Time::currentTimeMillis(), true));

        if (b->open (file.getFullPathName()) != QxLib::audioPoolOpened || ! b->loadParts (nullptr, -1, 0))
            return nullptr;

        return b;
    }

    /** A mono file whose sample i is (i + 1) / 4096 (sample values identify positions). */
    QxLib::CachedAudioBuffer* loadIndexRamp (int numSamples, double sampleRate, int numChannels = 1)
    {
        juce::AudioBuffer<float> samples (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                samples.setSample (c, i, indexValue (i) + (float) c);

        return load (samples, sampleRate);
    }

    static float indexValue (int i) noexcept { return (float) (i + 1) / 4096.0f; }

    QxLib::AudioPoolMemoryInfo memoryInfo;

private:
    TemporaryFolder folder;
    juce::OwnedArray<QxLib::CachedAudioBuffer> buffers;
};

/** Runs the player over total samples in blocks of blockSize (each block prefilled with 99);
    returns the output. */
inline juce::AudioBuffer<float> play (QxLib::QxAudioPlugin& player, int numChannels, int total, int blockSize)
{
    juce::AudioBuffer<float> out (numChannels, total);
    out.clear();
    juce::AudioBuffer<float> block (numChannels, blockSize);

    for (int done = 0; done < total; done += blockSize)
    {
        const int n = juce::jmin (blockSize, total - done);
        block.setNotClear();

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 99.0f, blockSize);

        QxLib::QxAudioPluginProcessInfomation info (0, n, &block, &block);
        player.process (info);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, done, block, c, 0, n);
    }

    return out;
}
} // namespace PelmoraTest
