// The expert panel of a processor's oversampling settings: filter type, real-time and offline
// factor, FIR kernel size or IIR order, cut-off, a plot of the band-limiting filter the settings
// would build, the current latency and a reset to the defaults. Every edit is written into the
// OverSamplingConfiguration and the processor is asked to re-prepare. It lives in an
// OversamplingConfigurationWindow that the oversampling factor button opens. Message thread only.
#pragma once

#include "gui/AppearsOnScreenDetector.h"
#include "gui/QLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class DiagramWithAxes;
class FilterKernelDisplay;
class OverSamplingConfiguration;
class QXAudioProcessor;

class OversamplingConfigurationComponent : public juce::Component,
                                           public juce::Timer,
                                           public juce::ChangeListener,
                                           public juce::ComboBox::Listener,
                                           public juce::Slider::Listener,
                                           public juce::Button::Listener,
                                           public AppearsOnScreenDetector
{
public:
    /** Edits the processor's configuration; both must outlive the panel. */
    OversamplingConfigurationComponent (OverSamplingConfiguration& configuration, QXAudioProcessor& processor);
    ~OversamplingConfigurationComponent() override;

    /** Shows the configuration's current values, refills the kernel sizes, plots the filter and
        the latency. Selections send no notification. Does nothing while the panel is not showing. */
    void updateStatus();

    /** Asks the processor to re-prepare (with fades) and sends its change message when it is also
        a change broadcaster. */
    void notifyProcessor();

    /** The same for any processor (the factor button's menu uses it too). */
    static void notifyProcessor (QXAudioProcessor& processor);

    /** How long the sliders have to rest before their values are applied. */
    static constexpr int sliderApplyDelayMs = 500;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    void appearsOnScreen() override;

    juce::ComboBox filterTypeBox, onlineFactorBox, offlineFactorBox, kernelSizeBox;
    juce::Slider orderSlider, cutOffSlider;
    juce::Label statusLabel;
    juce::TextButton resetButton { "Reset" };

    juce::Label* onlineFactorLabel = nullptr;
    juce::Label* offlineFactorLabel = nullptr;
    juce::Label* kernelSizeLabel = nullptr;
    juce::Label* orderLabel = nullptr;

    DiagramWithAxes& getResponsePlot() const noexcept { return *responsePlot; }
    FilterKernelDisplay& getKernelDisplay() const noexcept { return *kernelDisplay; }
    const QLayout& getLayout() const noexcept { return layout; }

private:
    void plotFilter (int factor);
    void applySliders();

    OverSamplingConfiguration& configuration;
    QXAudioProcessor& processor;
    QLayout layout;
    std::unique_ptr<DiagramWithAxes> responsePlot;
    FilterKernelDisplay* kernelDisplay = nullptr;
    juce::uint32 lastSliderMoveTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OversamplingConfigurationComponent)
};
} // namespace QxLib
