// Objects that the audio thread has retired wait here until a thread that may free memory deletes
// them ("CCalc" empties the engine container's queues about every 10 ms). The queue owns every
// object in it.
#pragma once

#include "processor/CircularFIFO.h"

namespace QxLib
{
template <typename T, typename Lock = juce::DummyCriticalSection>
class DeletionQueue
{
public:
    explicit DeletionQueue (int capacity) : fifo (capacity) {}

    virtual ~DeletionQueue() { deleteAll(); }

    /** Queues an object for deletion. On false the queue is full and the caller still owns the
        object (and deletes it itself). Allocates nothing. */
    bool push (T* object) { return fifo.push (object); }

    /** Deletes every queued object, oldest first. Only for the thread that may free memory. */
    void deleteAll()
    {
        while (fifo.getNumReady() > 0)
            delete fifo.pop();
    }

    int getNumReady() const noexcept { return fifo.getNumReady(); }
    int getFreeSpace() const noexcept { return fifo.getFreeSpace(); }

private:
    CircularFIFO<T*, Lock, Lock> fifo;

    JUCE_DECLARE_NON_COPYABLE (DeletionQueue)
};
} // namespace QxLib
