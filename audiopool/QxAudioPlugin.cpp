/*
 * Implements the buffer checks of one process call, the progress rule the players share, and the
 * adapter that runs a processor as a juce::AudioSource in place on the source's buffer.
 */
#include "audiopool/QxAudioPlugin.h"

namespace QxLib
{
int QxAudioPluginProcessInfomation::getNumChannels() const noexcept
{
    if (inputBuffer == nullptr || outputBuffer == nullptr)
        return 0;

    // Taking the smaller count keeps a processor from reaching a channel missing from either
    // buffer.
    return juce::jmin (outputBuffer->getNumChannels(), inputBuffer->getNumChannels());
}

bool QxAudioPluginProcessInfomation::isValid() const noexcept
{
    return startSample != -1 && numSamples != -1 && outputBuffer != nullptr
        && outputBuffer->getNumSamples() >= startSample + numSamples;
}

void QxAudioPlugin::prepare (int, double) {}
void QxAudioPlugin::release() {}

float PlaybackAudioPlugin::progressOf (int position, int length) noexcept
{
    if (length < 0)
        return 0.0f;

    // Example: position 50 of length 200 gives 0.25. A length of 0 gives 1 once the position is 0
    // or more, so no division by zero happens there.
    if (position >= length)
        return 1.0f;

    return (float) position / (float) length;
}

QxAudioPluginToAudioSourceWrapper::QxAudioPluginToAudioSourceWrapper (QxAudioPlugin* p, bool isOwned) noexcept
    : plugin (p), owned (isOwned)
{
}

QxAudioPluginToAudioSourceWrapper::~QxAudioPluginToAudioSourceWrapper()
{
    // Only an owned processor is deleted; otherwise whoever handed it in remains its owner.
    if (owned)
        delete plugin;
}

void QxAudioPluginToAudioSourceWrapper::prepareToPlay (int samplesPerBlockExpected, double sampleRate)
{
    if (plugin != nullptr)
        plugin->prepare (samplesPerBlockExpected, sampleRate);
}

void QxAudioPluginToAudioSourceWrapper::releaseResources()
{
    if (plugin != nullptr)
        plugin->release();
}

void QxAudioPluginToAudioSourceWrapper::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    if (plugin == nullptr)
        return;

    QxAudioPluginProcessInfomation info (bufferToFill.startSample, bufferToFill.numSamples,
                                         bufferToFill.buffer, bufferToFill.buffer);
    plugin->process (info);
}
} // namespace QxLib
