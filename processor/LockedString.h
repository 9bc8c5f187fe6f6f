// A text with its own lock, for status and message texts that one thread writes and another reads
// (the engine container's configuration, error and warning texts; the preset tree; the library's
// file selector). Readers get a stable copy.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
class LockedString
{
public:
    explicit LockedString (const juce::String& initial = {}) : text (initial) {}

    void set (const juce::String& value)
    {
        const juce::ScopedLock sl (lock);
        text = value;
    }

    juce::String get() const
    {
        const juce::ScopedLock sl (lock);
        return text;
    }

private:
    juce::CriticalSection lock;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (LockedString)
};
} // namespace QxLib
