// A waveform container that also keeps a play-plan action and its locators alive while it shows
// them. The references are released last locator first, the action last, before the container
// itself goes away. Message thread only.
#pragma once

#include "gui/WaveformViewContainer.h"

namespace QxLib
{
class PlayPlanActionAssociatedWaveformViewContainerAndLocaters : public WaveformViewContainer
{
public:
    using Reference = juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject>;

    PlayPlanActionAssociatedWaveformViewContainerAndLocaters (Reference action, Reference locater1 = {},
                                                              Reference locater2 = {}, Reference locater3 = {},
                                                              Reference locater4 = {}, Reference locater5 = {});
    ~PlayPlanActionAssociatedWaveformViewContainerAndLocaters() override;

    Reference playPlanAction;
    Reference locater1, locater2, locater3, locater4, locater5;
};
} // namespace QxLib
