/*
 * Keeps (button, callback) registrations in a ScopedCallbackList and adds itself as listener of
 * each registered button; a click runs the registrations whose button pointer equals the clicked
 * one.
 */
#include "gui/ScopedButtonListener.h"

namespace QxLib
{
ScopedButtonListener::~ScopedButtonListener()
{
    removeAll();
}

void ScopedButtonListener::add (juce::Button* button, Callback callback)
{
    if (button == nullptr)
    {
        // A null button asserts in debug builds and is otherwise ignored.
        jassertfalse;
        return;
    }

    registrations.append (button, std::move (callback));
    button->addListener (this);
}

void ScopedButtonListener::removeAll()
{
    // The lambda takes this listener off each registered button.
    registrations.removeAll ([this] (juce::Button* button) { button->removeListener (this); });
}

void ScopedButtonListener::buttonClicked (juce::Button* clicked)
{
    registrations.call ([clicked] (juce::Button* button) { return button == clicked; });
}
} // namespace QxLib
