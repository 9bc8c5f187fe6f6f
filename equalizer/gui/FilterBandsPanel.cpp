/*
 * Builds one strip per Core band, owned by the panel, and lays them out in fixed-width columns
 * spanning the panel's full height. Highlight changes from the context only trigger a repaint of
 * every strip.
 */
#include "equalizer/gui/FilterBandsPanel.h"

#include "equalizer/EqualizerCore.h"
#include "equalizer/gui/EqualizerGuiContext.h"
#include "equalizer/gui/FilterBandParameterPanel.h"

namespace QxLib::Equalizer::GUI
{
FilterBandsPanel::FilterBandsPanel (Core* core, EqualizerGuiContext* ctx, int width)
    : columnWidth (width), context (ctx)
{
    const int numBands = core != nullptr ? core->getNumBands() : 0;

    for (int band = 0; band < numBands; ++band)
    {
        auto* panel = bandPanels.add (new FilterBandParameterPanel (band, core, context, Core::getBandColour (band)));
        panel->layoutHost = this;
        addAndMakeVisible (panel);
    }

    if (context != nullptr)
        context->highlightChangeBroadcaster.addChangeListener (this);
}

FilterBandsPanel::~FilterBandsPanel()
{
    if (context != nullptr)
        context->highlightChangeBroadcaster.removeChangeListener (this);
}

void FilterBandsPanel::paint (juce::Graphics&) {}

void FilterBandsPanel::resized()
{
    // Recomputed at each resize because the cell height follows the panel's current height.
    layout.defaultBorders = juce::BorderSize<int> (0);
    layout.defaultWidth = columnWidth;
    layout.defaultHeight = getHeight();
    QLayout::layoutChildren (layout, this);
}

void FilterBandsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Every strip repaints, since any of them may have gained or lost the highlight.
    for (auto* panel : bandPanels)
        panel->repaint();
}
} // namespace QxLib::Equalizer::GUI
