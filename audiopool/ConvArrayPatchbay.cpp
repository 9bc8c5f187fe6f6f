/*
 * Wraps the inner patch bay. Each user edit is turned into a routing parameter and drawn back, so
 * the wires show what the routing can hold, and only then are this component's own listeners
 * notified.
 */
#include "audiopool/ConvArrayPatchbay.h"

namespace QxLib
{
ConvArrayPatchbay::ConvArrayPatchbay (int numImpulseChannels, juce::Array<juce::Component*> labelBoxes)
    : patchbay (numImpulseChannels, std::move (labelBoxes))
{
    addAndMakeVisible (patchbay);
    patchbay.addChangeListener (this);
}

ConvArrayPatchbay::~ConvArrayPatchbay()
{
    patchbay.removeChangeListener (this);
}

void ConvArrayPatchbay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    patchbay.setConnectionsFromParameter (patchbay.createParameterFromConnections());
    sendChangeMessage();
}

void ConvArrayPatchbay::resized()
{
    patchbay.setBounds (0, 0, getWidth(), getHeight());
}
} // namespace QxLib
