/*
 * Copies and compares the three design settings under both objects' locks, which BothLocks takes
 * in address order so that a = b and b = a on two threads lock alike.
 */
#include "engine/FIRConfiguration.h"

namespace QxLib
{
namespace
{
/** Holds both objects' locks, always taken in address order. */
struct BothLocks
{
    BothLocks (const FIRConfiguration& a, const FIRConfiguration& b)
        : first (&a < &b ? a.lock : b.lock), second (&a < &b ? b.lock : a.lock)
    {
    }

    const juce::ScopedLock first, second;
};
} // namespace

FIRConfiguration& FIRConfiguration::operator= (const FIRConfiguration& other)
{
    if (this != &other)
    {
        const BothLocks locks (*this, other);
        sizeExponent = other.sizeExponent;
        padExponent = other.padExponent;
        windowType = other.windowType;
    }

    // Sent even on self-assignment, where nothing was copied.
    sendChangeMessage();
    return *this;
}

bool FIRConfiguration::operator!= (const FIRConfiguration& other) const
{
    // Comparing an object with itself is false without taking any lock.
    if (this == &other)
        return false;

    const BothLocks locks (*this, other);
    return sizeExponent != other.sizeExponent || padExponent != other.padExponent || windowType != other.windowType;
}
} // namespace QxLib
