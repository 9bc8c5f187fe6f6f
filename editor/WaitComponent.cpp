/*
 * Covers a busy component with a centred spinner. show makes it visible and starts the spinner at
 * once. hideAsync only triggers an AsyncUpdater, so the stopping and hiding run later in
 * handleAsyncUpdate, on the message thread.
 */
#include "editor/WaitComponent.h"

#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
WaitComponent::WaitComponent()
{
    setVisible (false);
    addAndMakeVisible (spinner);
    // A transparent button colour, so only the icon is drawn.
    spinner.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    skinListener.addAndNotify (&skinStore.get(), [this] { applySkinColours(); });
}

WaitComponent::~WaitComponent()
{
    // Cancels a pending hide so it cannot run during or after destruction.
    cancelPendingUpdate();
    skinListener.removeAll();
}

void WaitComponent::applySkinColours()
{
    spinner.setColour (juce::TextButton::textColourOffId,
                       skinStore->getColour (SkinColourIds::FlatDesign_Text, juce::Colour (0xff000000), false));
}

void WaitComponent::show()
{
    setVisible (true);

    if (! spinner.isTimerRunning())
        spinner.setSpinning (true);
}

void WaitComponent::hideAsync() { triggerAsyncUpdate(); }

void WaitComponent::handleAsyncUpdate()
{
    if (spinner.isTimerRunning())
    {
        // Only a running spinner is stopped; the repaint then draws it at rest.
        spinner.setSpinning (false);
        spinner.repaint();
    }

    setVisible (false);
}

void WaitComponent::resized() { spinner.setBounds (getWidth() / 2 - 50, getHeight() / 2 - 50, 100, 100); }
} // namespace QxLib
