#include "editor/TemporaryMessageWindow.h"

namespace QxLib
{
TemporaryMessageWindow::TemporaryMessageWindow (const juce::String& title, juce::Component* associatedComponent)
{
    window.reset (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        title, {}, {}, {}, {}, juce::MessageBoxIconType::NoIcon, 0, associatedComponent));

    if (window == nullptr)
        return;

    window->setVisible (true);
    window->toFront (false);

    // Modal loops are off, so the message loop cannot be run here until the window is drawn:
    // paint it now instead.
    if (auto* peer = window->getPeer())
        peer->performAnyPendingRepaintsNow();
}

TemporaryMessageWindow::~TemporaryMessageWindow()
{
    if (window != nullptr)
        window->setVisible (false);
}
} // namespace QxLib
