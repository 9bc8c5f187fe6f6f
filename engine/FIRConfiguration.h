// The user settings from which a linear-phase kernel is designed: a kernel of 2^sizeExponent
// samples in an FFT of 2^(sizeExponent + padExponent + 1) points, shaped with the window of
// windowType (an AudioWindow id). The equalizer's linear-phase mode edits and reads it.
#pragma once

#include <juce_events/juce_events.h>

namespace QxLib
{
class FIRConfiguration : public juce::ChangeBroadcaster
{
public:
    FIRConfiguration() = default;

    /** Copies the three values under both locks, then sends a change message. */
    FIRConfiguration& operator= (const FIRConfiguration& other);

    /** True when any of the three values differs (read under both locks). */
    bool operator!= (const FIRConfiguration& other) const;

    int sizeExponent = 6;
    int padExponent = 0;
    int windowType = 1;

    juce::CriticalSection lock;

    FIRConfiguration (const FIRConfiguration&) = delete;
};
} // namespace QxLib
