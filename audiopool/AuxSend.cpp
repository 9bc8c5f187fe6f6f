#include "audiopool/AuxSend.h"

#include "processor/Identifiers.h"
#include "processor/NumberText.h"

namespace QxLib
{
//==============================================================================
template <typename T>
juce::String AuxReceiver<T>::getSendName() const
{
    const juce::ScopedLock sl (nameLock);
    return sendName;
}

template <typename T>
void AuxReceiver<T>::setSendName (const juce::String& name)
{
    const juce::ScopedLock sl (nameLock);
    sendName = name;
}

template <typename T>
juce::StringArray AuxReceiver<T>::getChannelNames() const
{
    const juce::ScopedLock sl (ringLock);
    return channelNames;
}

template <typename T>
void AuxReceiver<T>::read (juce::AudioBuffer<T>& destination)
{
    const juce::ScopedLock sl (ringLock);

    if (ring != nullptr)
        ring->read (destination);
}

template <typename T>
int AuxReceiver<T>::getNumReady() const
{
    const juce::ScopedLock sl (ringLock);
    return ring != nullptr ? ring->getNumReady() : 0;
}

template <typename T>
void AuxReceiver<T>::ensureRing (int numChannels, int numSamples, const juce::StringArray& names)
{
    const juce::ScopedLock sl (ringLock);

    if (ring == nullptr || ring->getNumChannels() != numChannels || ring->getTotalSize() != numSamples)
        ring = std::make_unique<AudioFifo<T>> (numChannels, numSamples);

    channelNames = names;
}

template <typename T>
void AuxReceiver<T>::writeFromSend (const juce::AudioBuffer<T>& block) noexcept
{
    // The ring is replaced only under the send's buffer lock, which the caller holds.
    if (ring != nullptr && ring->getFreeSpace() >= block.getNumSamples())
        ring->write (juce::dsp::AudioBlock<const T> (block));
}

//==============================================================================
template <typename T>
AuxSend<T>::AuxSend (int sendId, const juce::String& name, int channels, int frames,
                     const juce::StringArray& names)
    : id (sendId),
      displayName (name),
      numChannels (channels),
      blockSize (frames),
      channelNames (names)
{
}

template <typename T>
AuxSend<T>::AuxSend (const juce::ValueTree& state, int channels, int frames, const juce::StringArray& names)
    : AuxSend (NumberText::toInt (state.getProperty (Ids::id, 0)), state.getProperty (Ids::displayName).toString(),
               channels, frames, names)
{
}

template <typename T>
juce::String AuxSend<T>::getDisplayName() const
{
    const juce::ScopedLock sl (nameLock);
    return displayName;
}

template <typename T>
void AuxSend<T>::setDisplayName (const juce::String& name)
{
    const juce::ScopedLock sl (nameLock);
    displayName = name;
}

template <typename T>
void AuxSend<T>::writeState (juce::ValueTree& state) const
{
    state.setProperty (Ids::id, (juce::int64) id, nullptr);
    state.setProperty (Ids::displayName, getDisplayName(), nullptr);
}

template <typename T>
int AuxSend<T>::getNumChannels() const
{
    const juce::ScopedLock sl (bufferLock);
    return numChannels;
}

template <typename T>
int AuxSend<T>::getBlockSize() const
{
    const juce::ScopedLock sl (bufferLock);
    return blockSize;
}

template <typename T>
void AuxSend<T>::setLayout (int channels, int frames, const juce::StringArray& names)
{
    const juce::ScopedLock sl (bufferLock);
    numChannels = channels;
    blockSize = frames;
    channelNames = names;
    reshapeReceiverRings();
}

template <typename T>
void AuxSend<T>::setReceivers (const juce::ReferenceCountedArray<AuxReceiver<T>>& newReceivers)
{
    const juce::ScopedLock sl (bufferLock);
    receivers = newReceivers;
    reshapeReceiverRings();
}

template <typename T>
int AuxSend<T>::getNumReceivers() const
{
    const juce::ScopedLock sl (bufferLock);
    return receivers.size();
}

template <typename T>
bool AuxSend<T>::hasReceiver (const AuxReceiver<T>* receiver) const
{
    const juce::ScopedLock sl (bufferLock);
    return receivers.contains (receiver);
}

template <typename T>
void AuxSend<T>::removeReceiver (AuxReceiver<T>* receiver)
{
    const juce::ScopedLock sl (bufferLock);
    receivers.removeObject (receiver);
}

template <typename T>
void AuxSend<T>::reshapeReceiverRings()
{
    for (auto* receiver : receivers)
        receiver->ensureRing (numChannels, blockSize + 1, channelNames);
}

template <typename T>
void AuxSend<T>::write (const juce::AudioBuffer<T>& block) noexcept
{
    const juce::ScopedLock sl (bufferLock);

    for (auto* receiver : receivers)
        if (receiver->isLinked())
            receiver->writeFromSend (block);
}

template class AuxReceiver<float>;
template class AuxReceiver<double>;
template class AuxSend<float>;
template class AuxSend<double>;
} // namespace QxLib
