// A small alert window with a title only, shown for as long as the object lives (for example
// "Check for Updates..." while the update query runs). Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class TemporaryMessageWindow
{
public:
    /** Shows an alert window of the default look-and-feel with the title and no message, placed
        with the component, and draws it at once. */
    TemporaryMessageWindow (const juce::String& title, juce::Component* associatedComponent);

    /** Closes and deletes the window. */
    ~TemporaryMessageWindow();

    juce::AlertWindow* getWindow() const noexcept { return window.get(); }

private:
    std::unique_ptr<juce::AlertWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TemporaryMessageWindow)
};
} // namespace QxLib
