// The oscilloscope panel: the display framed by its labels (left strip: lane numbers or levels,
// as wide as the widest of them needs; bottom strip: time; a top strip that keeps the topmost
// level whole), a horizontal zoom bar for time and a vertical one for amplitude, both kept
// in the state's zoom settings, a label with the block's peak level, a freeze button (the
// state's frozen switch) and an options button with the display settings ("Logarithmic",
// "ShowSingleChannel"). Message thread only; the state must outlive the panel.
#pragma once

#include "analysis/OscilloscopeDisplay.h"
#include "analysis/OscilloscopeState.h"
#include "extras/DiagramWithAxes.h"
#include "gui/SVGButton.h"
#include "gui/ScopedButtonListener.h"
#include "gui/ScopedValueListener.h"
#include "gui/ZoomBar.h"

namespace QxLib
{
class OscilloscopeDiagram : public juce::Component,
                            public juce::Timer
{
public:
    explicit OscilloscopeDiagram (OscilloscopeState& state);
    ~OscilloscopeDiagram() override;

    void resized() override;

    /** Refreshes the peak label: "Max: 0.50000   -6.02dB". */
    void timerCallback() override;

    /** The display settings menu (asynchronous); the chosen item goes to menuItemChosen. */
    void showOptionsMenu();
    void menuItemChosen (int itemId);

    OscilloscopeDisplay& getDisplay() const noexcept { return *display; }
    DiagramWithAxes& getFrame() noexcept { return *frame; }
    ZoomBar& getHorizontalZoomBar() noexcept { return horizontalZoomBar; }
    ZoomBar& getVerticalZoomBar() noexcept { return verticalZoomBar; }
    juce::Label& getPeakLabel() noexcept { return peakLabel; }
    FreezeButton& getFreezeButton() noexcept { return freezeButton; }
    OptionsButton& getOptionsButton() noexcept { return optionsButton; }

    /** Menu ids: logarithmic on/off, all channels in lanes, channel k (1-based) alone. */
    enum MenuIds
    {
        logarithmicItem = 1,
        allChannelsItem = 2,
        firstChannelItem = 100
    };

    /** The narrowest left strip; it widens while the amplitude labels of a vertical zoom need
        more room. The top strip (labelHeight) only gives the topmost label its upper half. */
    static constexpr int labelWidth = 25;
    static constexpr int labelHeight = 12;
    static constexpr int labelTimerPeriodMs = 200;

private:
    void bindZoomBar (ZoomBar& bar, Settings& settings);
    /** Widens or narrows the left strip to the widest label the display shows now. */
    void fitLabelStrip();
    void readZoomBar (ZoomBar& bar, const Settings& settings);

    OscilloscopeState& state;
    OscilloscopeDisplay* display;
    std::unique_ptr<DiagramWithAxes> frame;
    ZoomBar horizontalZoomBar, verticalZoomBar;
    juce::Label peakLabel;
    FreezeButton freezeButton;
    OptionsButton optionsButton;
    ScopedChangeListener changeListener;
    ScopedButtonListener buttonListener;
    ScopedValueListener zoomListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscilloscopeDiagram)
};

/** A desktop window with an oscilloscope panel; its close button only hides it. */
class OscilloscopeWindow : public juce::DocumentWindow
{
public:
    explicit OscilloscopeWindow (OscilloscopeState& state);

    void closeButtonPressed() override;
};
} // namespace QxLib
