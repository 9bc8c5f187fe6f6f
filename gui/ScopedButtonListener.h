// A button listener that holds (button, callback) pairs: a click runs, in registration order, the
// callbacks registered for that button. It detaches itself from every button when cleared or
// destroyed; owners also call removeAll at the start of their own destructors.
#pragma once

#include "processor/ScopedCallbackList.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class ScopedButtonListener : public juce::Button::Listener
{
public:
    using Callback = std::function<void()>;

    ScopedButtonListener() = default;
    ~ScopedButtonListener() override;

    /** Registers the callback for clicks of the button, which must stay alive while registered. */
    void add (juce::Button* button, Callback callback);

    /** Detaches from every button and forgets all registrations. */
    void removeAll();

    int getNumRegistrations() const { return registrations.size(); }

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

private:
    ScopedCallbackList<juce::Button> registrations;

    JUCE_DECLARE_NON_COPYABLE (ScopedButtonListener)
};
} // namespace QxLib
