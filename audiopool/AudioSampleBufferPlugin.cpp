#include "audiopool/AudioSampleBufferPlugin.h"

namespace QxLib
{
AudioSampleBufferPlugin::AudioSampleBufferPlugin (const juce::AudioBuffer<float>* b, double rate) noexcept
    : buffer (b), sampleRate (rate)
{
    juce::ignoreUnused (loop);
}

AudioSampleBufferPlugin::~AudioSampleBufferPlugin() = default;

juce::Identifier AudioSampleBufferPlugin::getTypeName() const
{
    static const juce::Identifier name ("AudioSampleBufferPlugin");
    return name;
}

void AudioSampleBufferPlugin::process (QxAudioPluginProcessInfomation& info)
{
    auto* destination = info.outputBuffer;

    if (destination == nullptr || ! info.isValid() || info.numSamples <= 0)
        return;

    const int o = info.startSample;
    const int n = info.numSamples;
    const int numChannels = destination->getNumChannels();
    const int length = getLengthInSamples();
    const int sourceChannels = getNumChannels();
    int done = 0;

    while (done < n)
    {
        int p = position.load (std::memory_order_acquire);
        const int chunk = juce::jmin (juce::jmax (0, length - p), n - done);

        for (int i = 0; i < numChannels && chunk > 0; ++i)
        {
            if (sourceChannels > 0)
                destination->copyFrom (i, o + done, *buffer, juce::jmin (i, sourceChannels - 1), p, chunk);
            else
                destination->clear (i, o + done, chunk);
        }

        p += chunk;
        position.store (p, std::memory_order_release);
        done += chunk;

        if (p >= length)
        {
            for (int i = 0; i < numChannels; ++i)
                destination->clear (i, o + done, n - done);

            return;
        }
    }
}
} // namespace QxLib
