// Process-wide caches of objects that are expensive to set up (FFT objects with their tables),
// keyed by FFT order. One Recycler<T> per type lives as long as anyone holds it through a
// juce::SharedResourcePointer (the processor base holds the real-FFT, complex-FFT and half-band
// recyclers for its lifetime); a RecycleStore<T> borrows one object for its own lifetime.
//
//     juce::SharedResourcePointer<QxLib::Recycler<IPP::FFT_R_32>> realFftRecycler;   // a holder
//     QxLib::RecycleStore<IPP::FFT_R_32> store (10);                                 // a borrower
//     store.fft->forward (samples);
#pragma once

#include "filterdesign/HalfBandFilterFrequencyDomainPerm.h"
#include "platform/IppFFT.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace QxLib
{
template <typename T>
class Recycler
{
public:
    Recycler() = default;
    /** Deletes every cached object. */
    virtual ~Recycler() = default;

    /** The object stored earliest under this order, or a new one built outside the lock. */
    std::unique_ptr<T> takeOrCreate (int order)
    {
        {
            const juce::ScopedLock sl (lock);
            const auto found = items.find (order);

            if (found != items.end())
            {
                auto object = std::move (found->second);
                items.erase (found);
                return object;
            }
        }

        return std::make_unique<T> (order);
    }

    /** Caches the object under its order, also when objects of that order are stored already. */
    void giveBack (std::unique_ptr<T> object)
    {
        if (object == nullptr)
            return;

        const juce::ScopedLock sl (lock);
        const int order = object->fftOrder;
        items.emplace (order, std::move (object));
    }

    /** Objects cached now (under all orders, or under one). */
    int getNumCached() const
    {
        const juce::ScopedLock sl (lock);
        return (int) items.size();
    }

    int getNumCached (int order) const
    {
        const juce::ScopedLock sl (lock);
        return (int) items.count (order);
    }

private:
    juce::CriticalSection lock;
    std::multimap<int, std::unique_ptr<T>> items;

    JUCE_DECLARE_NON_COPYABLE (Recycler)
};

/** Borrows an object of one order from the process-wide Recycler<T> (creating the recycler for
    the first holder) and gives it back when destroyed. */
template <typename T>
class RecycleStore
{
public:
    explicit RecycleStore (int order)
        : fft (recycler->takeOrCreate (order))
    {
    }

    virtual ~RecycleStore()
    {
        recycler->giveBack (std::move (fft));
    }

    // Declared in this order so that the recycler is acquired before the object is taken.
    juce::SharedResourcePointer<Recycler<T>> recycler;
    std::unique_ptr<T> fft;

    JUCE_DECLARE_NON_COPYABLE (RecycleStore)
};
} // namespace QxLib
