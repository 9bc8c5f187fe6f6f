#include "audiopool/AuxManager.h"

#include <atomic>
#include <thread>

namespace QxLib
{
template <typename T>
AuxManagerIntern<T>::~AuxManagerIntern()
{
    const juce::ScopedLock sl (lock);
    sends.clear();
    receivers.clear();
}

template <typename T>
typename AuxSend<T>::Ptr AuxManagerIntern<T>::createSend (const juce::String& name, int numChannels, int blockSize,
                                                          const juce::StringArray& channelNames)
{
    int id;

    {
        const juce::ScopedLock sl (lock);

        do
            id = ++lastId;
        while (containsSendWithId (id));
    }

    return createSendWithId (id, name, numChannels, blockSize, channelNames);
}

template <typename T>
typename AuxSend<T>::Ptr AuxManagerIntern<T>::createSendWithId (int id, const juce::String& name, int numChannels,
                                                                int blockSize, const juce::StringArray& channelNames)
{
    const juce::ScopedLock sl (lock);
    removeStale();

    const auto requested = name.isEmpty() ? juce::String ("no name") : name;
    auto unique = requested;

    for (int counter = 1; isNameTaken (unique); ++counter)
        unique = requested + " (" + juce::String (counter) + ")";

    return addSend (new AuxSend<T> (id, unique, numChannels, blockSize, channelNames));
}

template <typename T>
typename AuxSend<T>::Ptr AuxManagerIntern<T>::addSend (typename AuxSend<T>::Ptr send)
{
    if (send == nullptr)
        return {};

    const juce::ScopedLock sl (lock);

    if (containsSendWithId (send->getId()))
        return {};

    sends.add (send);
    relink();
    sendChangeMessage();
    return send;
}

template <typename T>
void AuxManagerIntern<T>::addReceiver (typename AuxReceiver<T>::Ptr receiver)
{
    if (receiver == nullptr)
        return;

    const juce::ScopedLock sl (lock);

    if (! receivers.contains (receiver.get()))
        receivers.add (receiver);

    relink();
}

template <typename T>
bool AuxManagerIntern<T>::containsSendWithId (int id) const
{
    const juce::ScopedLock sl (lock);

    for (auto* send : sends)
        if (send->getId() == id)
            return true;

    return false;
}

template <typename T>
bool AuxManagerIntern<T>::isNameTaken (const juce::String& name) const
{
    for (auto* send : sends)
        if (send->getDisplayName() == name)
            return true;

    return false;
}

template <typename T>
void AuxManagerIntern<T>::removeStale()
{
    const juce::ScopedLock sl (lock);

    for (int i = sends.size(); --i >= 0;)
        if (auto* send = sends.getObjectPointerUnchecked (i); send == nullptr || send->getReferenceCount() <= 1)
            sends.remove (i);

    // A linked receiver is also referenced by its send's list; those references do not keep it.
    for (int i = receivers.size(); --i >= 0;)
    {
        auto* receiver = receivers.getObjectPointerUnchecked (i);

        if (receiver == nullptr)
        {
            receivers.remove (i);
            continue;
        }

        int holders = 1;

        for (auto* send : sends)
            if (send->hasReceiver (receiver))
                ++holders;

        if (receiver->getReferenceCount() > holders)
            continue;

        for (auto* send : sends)
            send->removeReceiver (receiver);

        receivers.remove (i);
    }

    sends.minimiseStorageOverheads();
    receivers.minimiseStorageOverheads();
}

template <typename T>
void AuxManagerIntern<T>::relink()
{
    const juce::ScopedLock sl (lock);
    removeStale();

    for (auto* receiver : receivers)
        receiver->setLinked (false);

    for (auto* send : sends)
    {
        juce::ReferenceCountedArray<AuxReceiver<T>> linked;

        for (auto* receiver : receivers)
        {
            if (receiver->isLinked() || receiver->getWantedId() != send->getId())
                continue;

            receiver->setLinked (true);
            receiver->setSendName (send->getDisplayName());
            linked.add (receiver);
        }

        send->setReceivers (linked);
    }
}

template <typename T>
void AuxManagerIntern<T>::updateReceiverNames()
{
    {
        const juce::ScopedLock sl (lock);
        removeStale();

        for (auto* send : sends)
        {
            const juce::ScopedLock nameLock (send->getNameLock());

            for (auto* receiver : receivers)
                if (receiver->isLinked() && receiver->getWantedId() == send->getId())
                    receiver->setSendName (send->getDisplayName());
        }
    }

    sendChangeMessage();
}

template <typename T>
int AuxManagerIntern<T>::getNumSends() const
{
    const juce::ScopedLock sl (lock);
    return sends.size();
}

template <typename T>
int AuxManagerIntern<T>::getNumReceivers() const
{
    const juce::ScopedLock sl (lock);
    return receivers.size();
}

//==============================================================================
namespace
{
/** Twenty quick attempts, then yielding the processor between attempts. */
class YieldingSpinLock
{
public:
    void enter() noexcept
    {
        for (int i = 0; i < 20; ++i)
            if (! flag.test_and_set (std::memory_order_acquire))
                return;

        while (flag.test_and_set (std::memory_order_acquire))
            std::this_thread::yield();
    }

    void exit() noexcept { flag.clear (std::memory_order_release); }

private:
    std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

template <typename T>
struct SharedRegistry
{
    static YieldingSpinLock spinLock;
    static int count;
    static AuxManagerIntern<T>* instance;
};

template <typename T>
YieldingSpinLock SharedRegistry<T>::spinLock;
template <typename T>
int SharedRegistry<T>::count = 0;
template <typename T>
AuxManagerIntern<T>* SharedRegistry<T>::instance = nullptr;
} // namespace

template <typename T>
AuxManager<T>::AuxManager()
{
    using Shared = SharedRegistry<T>;
    Shared::spinLock.enter();

    if (Shared::count++ == 0)
    {
        try
        {
            Shared::instance = new AuxManagerIntern<T>();
        }
        catch (...)
        {
            --Shared::count;
            Shared::spinLock.exit();
            throw;
        }
    }

    registry = Shared::instance;
    Shared::spinLock.exit();
}

template <typename T>
AuxManager<T>::~AuxManager()
{
    using Shared = SharedRegistry<T>;
    Shared::spinLock.enter();

    if (--Shared::count == 0)
    {
        delete Shared::instance;
        Shared::instance = nullptr;
    }

    Shared::spinLock.exit();
}

template <typename T>
bool AuxManager<T>::registryExists()
{
    using Shared = SharedRegistry<T>;
    Shared::spinLock.enter();
    const bool exists = Shared::instance != nullptr;
    Shared::spinLock.exit();
    return exists;
}

template class AuxManagerIntern<float>;
template class AuxManagerIntern<double>;
template class AuxManager<float>;
template class AuxManager<double>;
} // namespace QxLib
