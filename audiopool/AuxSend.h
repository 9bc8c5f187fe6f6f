// Aux sends between plug-in instances of the library in one host process: a send publishes the
// audio of its processor, receivers of other processors take it from sample rings. A send and its
// receivers meet in the process-wide registry (AuxManagerIntern), which links receivers to sends
// by id. This plug-in never creates a send or a receiver; the processor base only holds a handle.
#pragma once

#include "processor/AudioFifo.h"

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include <memory>

namespace QxLib
{
/** The receiving side of an aux send: which send it wants (by id), whether it is linked, the
    send's name, and the ring into which the linked send writes. Owned by the receiving processor
    and registered with the registry. */
template <typename T>
class AuxReceiver : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AuxReceiver>;

    explicit AuxReceiver (int wantedSendId) : wantedId (wantedSendId) {}

    int getWantedId() const noexcept { return wantedId; }
    bool isLinked() const noexcept { return linked.load(); }
    void setLinked (bool shouldBeLinked) noexcept { linked = shouldBeLinked; }

    juce::String getSendName() const;
    void setSendName (const juce::String& name);

    juce::StringArray getChannelNames() const;

    /** Moves what the send wrote, oldest first, to the start of the destination. */
    void read (juce::AudioBuffer<T>& destination);

    /** Frames waiting in the ring (0 without a ring). */
    int getNumReady() const;

    /** Gives the receiver a ring of numChannels x numSamples unless its ring has that shape. */
    void ensureRing (int numChannels, int numSamples, const juce::StringArray& names);

    /** Called by the send with its buffer lock held: writes the block when the ring has room. */
    void writeFromSend (const juce::AudioBuffer<T>& block) noexcept;

private:
    const int wantedId;
    std::atomic<bool> linked { false };

    juce::CriticalSection nameLock;
    juce::String sendName;

    juce::CriticalSection ringLock;
    std::unique_ptr<AudioFifo<T>> ring;
    juce::StringArray channelNames;

    JUCE_DECLARE_NON_COPYABLE (AuxReceiver)
};

/** A named send: its id, display name, layout and the receivers linked to it. */
template <typename T>
class AuxSend : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AuxSend>;

    AuxSend (int id, const juce::String& displayName, int numChannels, int blockSize,
             const juce::StringArray& channelNames);

    /** A send whose id and name are the tree's "id" and "displayName". */
    AuxSend (const juce::ValueTree& state, int numChannels, int blockSize, const juce::StringArray& channelNames);

    int getId() const noexcept { return id; }

    juce::String getDisplayName() const;
    void setDisplayName (const juce::String& name);

    /** Writes "id" (as a 64-bit integer) and "displayName" into the tree. */
    void writeState (juce::ValueTree& state) const;

    int getNumChannels() const;
    int getBlockSize() const;

    /** A new layout (after the processor prepared): the linked receivers' rings are reshaped. */
    void setLayout (int numChannels, int blockSize, const juce::StringArray& channelNames);

    /** Hands the send its new list of linked receivers; each gets a ring of numChannels x
        (blockSize + 1) frames unless it has one of that shape, and the channel names. */
    void setReceivers (const juce::ReferenceCountedArray<AuxReceiver<T>>& newReceivers);

    int getNumReceivers() const;
    bool hasReceiver (const AuxReceiver<T>* receiver) const;
    void removeReceiver (AuxReceiver<T>* receiver);

    /** Audio thread: under the buffer lock, writes the block into every linked receiver's ring
        that has room for all of it. Allocates nothing. */
    void write (const juce::AudioBuffer<T>& block) noexcept;

    /** Guards the display name. */
    juce::CriticalSection& getNameLock() noexcept { return nameLock; }

private:
    void reshapeReceiverRings();

    const int id;
    juce::String displayName;
    juce::ReferenceCountedArray<AuxReceiver<T>> receivers;
    int numChannels = 0;
    int blockSize = 0;
    juce::CriticalSection bufferLock;
    juce::CriticalSection nameLock;
    juce::StringArray channelNames;

    JUCE_DECLARE_NON_COPYABLE (AuxSend)
};

extern template class AuxReceiver<float>;
extern template class AuxReceiver<double>;
extern template class AuxSend<float>;
extern template class AuxSend<double>;
} // namespace QxLib
