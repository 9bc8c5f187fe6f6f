// The routing patch bay as the editor places it. It shows a ConvArrayPatchbayIntern filling its
// bounds; after every wire the user adds or removes it redraws the wires from what the routing
// parameter can hold and then sends its own change message.
//
// Use from the editor:
//     ConvArrayPatchbay bay (numImpulseChannels, labelBoxes);   // label boxes are taken over
//     bay.addChangeListener (this);                           // user edits
//     bay.getPatchbay().setConnectionsFromParameter (project routing);   // no change message
//     on a change message: bay.getPatchbay().createParameterFromConnections() -> project routing
#pragma once

#include "audiopool/ConvArrayPatchbayIntern.h"

namespace QxLib
{
class ConvArrayPatchbay : public juce::Component,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster
{
public:
    ConvArrayPatchbay (int numImpulseChannels, juce::Array<juce::Component*> labelBoxes);
    ~ConvArrayPatchbay() override;

    ConvArrayPatchbayIntern& getPatchbay() noexcept { return patchbay; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

private:
    ConvArrayPatchbayIntern patchbay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvArrayPatchbay)
};
} // namespace QxLib
