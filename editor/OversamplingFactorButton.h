// The editor button that shows a processor's oversampling factors ("x2", or "x2 | x8" with a
// separate offline factor). It follows the processor's oversampling configuration; a click opens
// the factor menu, from which the configuration window can be opened. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class OverSamplingConfiguration;
class QXAudioProcessor;

class OversamplingFactorButton : public juce::TextButton,
                                 public juce::ChangeListener
{
public:
    /** Listens to the configuration (which must outlive the button) and shows its factors. */
    OversamplingFactorButton (OverSamplingConfiguration& configuration, QXAudioProcessor* processor);
    ~OversamplingFactorButton() override;

    /** The real-time factor text, followed by " | " and the offline factor text when an offline
        factor (non-zero) is set. */
    void updateButtonText();

    /** A change of the configuration updates the text. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    OverSamplingConfiguration& configuration;
    QXAudioProcessor* processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingFactorButton)
};
} // namespace QxLib
