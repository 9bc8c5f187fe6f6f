// A value listener that holds (value, callback) pairs: a change of a value's source runs, in
// registration order, the callbacks registered for any juce::Value that refers to that source. It
// detaches itself from every value when cleared or destroyed.
#pragma once

#include "processor/ScopedCallbackList.h"

#include <juce_data_structures/juce_data_structures.h>

namespace QxLib
{
class ScopedValueListener : public juce::Value::Listener
{
public:
    using Callback = std::function<void()>;

    ScopedValueListener() = default;
    ~ScopedValueListener() override;

    /** Registers the callback for changes of the value. The caller's juce::Value object (not only
        its source) must stay alive while registered. */
    void add (juce::Value& value, Callback callback);

    /** Detaches from every value and forgets all registrations. */
    void removeAll();

    int getNumRegistrations() const { return registrations.size(); }

    void valueChanged (juce::Value& value) override;

private:
    ScopedCallbackList<juce::Value> registrations;

    JUCE_DECLARE_NON_COPYABLE (ScopedValueListener)
};
} // namespace QxLib
