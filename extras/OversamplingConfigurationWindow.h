// The desktop window "Oversampling Configuration" that hosts an OversamplingConfigurationComponent:
// always on top, a close button only, 400 x 570 and centred. Pressing close only sends its change
// message; its owner (the oversampling factor button) then deletes it. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class OverSamplingConfiguration;
class OversamplingConfigurationComponent;
class QXAudioProcessor;

class OversamplingConfigurationWindow : public juce::DocumentWindow,
                                        public juce::ChangeBroadcaster
{
public:
    /** A window owning a new panel for the configuration and processor (both must outlive it),
        centred with its default size, with the native title bar, visible and always on top. */
    OversamplingConfigurationWindow (OverSamplingConfiguration& configuration, QXAudioProcessor& processor);
    ~OversamplingConfigurationWindow() override;

    /** Sends the change message; the window never deletes itself. */
    void closeButtonPressed() override;

    OversamplingConfigurationComponent& getPanel() const;

    static constexpr int defaultWidth = 400;
    static constexpr int defaultHeight = 570;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingConfigurationWindow)
};
} // namespace QxLib
