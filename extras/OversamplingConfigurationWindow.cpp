/*
 * Builds the always-on-top window around a new configuration panel and reports a press on its
 * close button as a change message for its owner to act on.
 */
#include "extras/OversamplingConfigurationWindow.h"

#include "extras/OversamplingConfigurationComponent.h"

namespace QxLib
{
OversamplingConfigurationWindow::OversamplingConfigurationWindow (OverSamplingConfiguration& configuration,
                                                                  QXAudioProcessor& processor)
    : juce::DocumentWindow ("Oversampling Configuration", juce::Colour (0xFFE7E7E7), juce::DocumentWindow::closeButton)
{
    // Passing false keeps the window from resizing to the panel, so centreWithSize below sets the
    // size.
    setContentOwned (new OversamplingConfigurationComponent (configuration, processor), false);
    setUsingNativeTitleBar (true);
    centreWithSize (defaultWidth, defaultHeight);
    setVisible (true);
    setAlwaysOnTop (true);
}

OversamplingConfigurationWindow::~OversamplingConfigurationWindow()
{
    removeAllChangeListeners();
}

void OversamplingConfigurationWindow::closeButtonPressed()
{
    sendChangeMessage();
}

OversamplingConfigurationComponent& OversamplingConfigurationWindow::getPanel() const
{
    // Valid because the constructor set the panel as the content.
    return *static_cast<OversamplingConfigurationComponent*> (getContentComponent());
}
} // namespace QxLib
