// The equalizer's curve view over a spectrum analyser's settings: it shows a CurveDisplay of the
// Core over its whole area and keeps the display's gain range at half the analyser's displayed
// range (a display from -60 to -12 dB, 48 dB, gives curves from -24 to +24 dB), following every
// change of the configuration. Neither the Core, the context nor the configuration is owned; all
// must outlive the view. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class SpectrumAnalyzerConfiguration;
}

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class CurveDisplay;
class EqualizerGuiContext;

class EqualizerView : public juce::Component,
                      private juce::ChangeListener
{
public:
    EqualizerView (Core& core, EqualizerGuiContext& context, SpectrumAnalyzerConfiguration& configuration);
    ~EqualizerView() override;

    CurveDisplay& getCurveDisplay() const noexcept { return *curveDisplay; }

    /** The display's range from the configuration: half its displayed range. */
    void updateDecibelRange();

    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    SpectrumAnalyzerConfiguration& configuration;
    std::unique_ptr<CurveDisplay> curveDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualizerView)
};
} // namespace QxLib::Equalizer::GUI
