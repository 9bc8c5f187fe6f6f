/*
 * Wraps a CurveDisplay that fills the view and listens to the analyser configuration, so every
 * change recomputes the display's gain range. The listener is registered in the constructor and
 * removed in the destructor, so the configuration never calls back into a destroyed view.
 */
#include "equalizer/gui/EqualizerView.h"

#include "analysis/SpectrumAnalyzerConfiguration.h"
#include "equalizer/gui/CurveDisplay.h"

namespace QxLib::Equalizer::GUI
{
EqualizerView::EqualizerView (Core& core, EqualizerGuiContext& context, SpectrumAnalyzerConfiguration& config)
    : configuration (config), curveDisplay (std::make_unique<CurveDisplay> (core, context))
{
    addAndMakeVisible (*curveDisplay);
    configuration.addChangeListener (this);
    updateDecibelRange();
}

EqualizerView::~EqualizerView()
{
    configuration.removeChangeListener (this);
}

void EqualizerView::updateDecibelRange()
{
    curveDisplay->setDecibelRange (0.5 * (double) configuration.getDisplayRangeDb());
}

void EqualizerView::resized()
{
    curveDisplay->setBounds (getLocalBounds());
}

void EqualizerView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateDecibelRange();
}
} // namespace QxLib::Equalizer::GUI
