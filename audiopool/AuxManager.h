// The process-wide registry of aux sends and receivers (AuxManagerIntern) and the handle on it
// that every processor base holds (AuxManager). The first handle creates the registry, the last
// one deletes it. Ids of registered sends are unique; names are made unique when a send is created.
#pragma once

#include "audiopool/AuxSend.h"

#include <juce_events/juce_events.h>

namespace QxLib
{
template <typename T>
class AuxManagerIntern : public juce::ChangeBroadcaster
{
public:
    AuxManagerIntern() = default;
    ~AuxManagerIntern() override;

    /** Creates and registers a send with the next free id. */
    typename AuxSend<T>::Ptr createSend (const juce::String& name, int numChannels, int blockSize,
                                         const juce::StringArray& channelNames);

    /** Creates and registers a send with the given id; an empty name becomes "no name", and a
        name that another send carries gets " (1)", " (2)", ... appended. */
    typename AuxSend<T>::Ptr createSendWithId (int id, const juce::String& name, int numChannels, int blockSize,
                                               const juce::StringArray& channelNames);

    /** Registers the send and relinks; null (and the send released) when its id is taken. */
    typename AuxSend<T>::Ptr addSend (typename AuxSend<T>::Ptr send);

    /** Registers a receiver and relinks. */
    void addReceiver (typename AuxReceiver<T>::Ptr receiver);

    bool containsSendWithId (int id) const;

    /** Drops every send and receiver that nobody but the registry references. */
    void removeStale();

    /** Links every receiver to the registered send with the id it wants. */
    void relink();

    /** Copies each send's name into the receivers linked to it and posts a change message. */
    void updateReceiverNames();

    int getNumSends() const;
    int getNumReceivers() const;

private:
    bool isNameTaken (const juce::String& name) const;

    mutable juce::CriticalSection lock;
    juce::ReferenceCountedArray<AuxSend<T>> sends;
    juce::ReferenceCountedArray<AuxReceiver<T>> receivers;
    int lastId = 0;

    JUCE_DECLARE_NON_COPYABLE (AuxManagerIntern)
};

/** A handle on the one registry of the sample type. */
template <typename T>
class AuxManager
{
public:
    AuxManager();
    virtual ~AuxManager();

    AuxManagerIntern<T>& get() const noexcept { return *registry; }
    AuxManagerIntern<T>* operator->() const noexcept { return registry; }

    /** Whether the registry exists, i.e. some handle is alive. */
    static bool registryExists();

private:
    AuxManagerIntern<T>* registry;

    JUCE_DECLARE_NON_COPYABLE (AuxManager)
};

extern template class AuxManagerIntern<float>;
extern template class AuxManagerIntern<double>;
extern template class AuxManager<float>;
extern template class AuxManager<double>;
} // namespace QxLib
