// The band strips of an equalizer side by side: one FilterBandParameterPanel per band of the Core,
// each in the band's display colour, flowing in columns of one width (wrapping into further rows
// when the panel is narrower than all columns). The strips lay out their own children in cells of
// that column width. The highlighted strip is drawn in its band colour, so the panel repaints its
// strips whenever the context's highlight changes. Message thread only.
#pragma once

#include "gui/QLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class EqualizerGuiContext;
class FilterBandParameterPanel;

class FilterBandsPanel : public juce::Component,
                         private juce::ChangeListener
{
public:
    /** A strip for every band of the Core, each columnWidth pixels wide. The Core and the context
        must outlive the panel. */
    FilterBandsPanel (Core* core, EqualizerGuiContext* context, int columnWidth);
    ~FilterBandsPanel() override;

    int getColumnWidth() const noexcept { return columnWidth; }
    int getNumBandPanels() const noexcept { return bandPanels.size(); }
    FilterBandParameterPanel* getBandPanel (int index) const noexcept { return bandPanels[index]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::int32 columnWidth = 0;
    juce::OwnedArray<FilterBandParameterPanel> bandPanels;
    QLayout layout;
    EqualizerGuiContext* context = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterBandsPanel)
};
} // namespace QxLib::Equalizer::GUI
