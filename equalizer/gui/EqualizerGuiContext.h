// The object every part of the equalizer GUI shares: the band panels, their controls, the curve
// display and its knobs keep a pointer to it and never own it. It holds the panels' option flags,
// the highlighted band (changed at once or after the mouse has rested 1000 ms), the text box for
// typed parameter values with the index of the value being typed, whether a band slider is being
// dragged, and the curve display's read-out. Also the result handler of a knob's band menu.
// Message thread only.
#pragma once

#include "gui/NonModalInputBox.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class SpectrumDisplayComponent;
}

namespace QxLib::Equalizer
{
class Core;
}

namespace QxLib::Equalizer::GUI
{
class EqualizerGuiContext : public juce::Timer
{
public:
    /** The result id with which the input box reports a typed value. */
    static constexpr int inputResultId = 1000;
    /** How long the mouse must rest over another band before a delayed highlight moves there. */
    static constexpr int highlightDelayMs = 1000;

    explicit EqualizerGuiContext (Core* coreToUse = nullptr);
    ~EqualizerGuiContext() override;

    /** Changes the highlighted band now, or (delayed highlighting, something highlighted) once the
        request has stood for 1000 ms; asking for the highlighted band cancels a pending change. */
    void setHighlightedBand (int band, bool immediately);

    /** The component to pass as target to inputBox.show: it receives the box's result and hands
        it to handleInputResult. */
    juce::Component* getInputTarget() const noexcept;

    /** Applies the input box's text to the host parameter named by "parameterNumber" when the
        result is inputResultId: "1.5k" is 1500; anything else is ignored. */
    void handleInputResult (int result);

    //==============================================================================================
    bool showBypassButton = true;
    bool showTypeIconButton = true;
    bool showTypeNameButton = true;
    bool showChannelModeButton = true;
    bool showPhaseModeButton = true;
    /** The Q slider of a band with gain shows the link-mode button. */
    bool showLinkModeButton = true;
    /** The knobs' band menu offers "active M/S Channels". */
    bool showActiveChannelsItem = false;

    /** Top edge of the strip in which the curve display places its overlay at the top. */
    juce::int32 overlayTopOffset = 0;

    /** Sends a change message whenever highlightedBand changes. */
    juce::ChangeBroadcaster highlightChangeBroadcaster;

    NonModalInputBox inputBox;
    /** "parameterNumber": the host parameter index of the value being typed. */
    juce::NamedValueSet inputProperties;

    Core* core = nullptr;

    /** The spectrum display under the curve display; may be null. */
    SpectrumDisplayComponent* spectrumDisplay = nullptr;
    /** The curve display's read-out: Hz (-1 none) and dB (-10000 none). */
    float readoutFrequency = -1.0f;
    float readoutGain = -10000.0f;
    /** The band whose knob was pressed last, -1 for none. */
    juce::int32 selectedBand = -1;

    /** False while a band parameter slider is dragged. */
    bool sliderDragIdle = true;
    /** -1 for none. */
    juce::int32 highlightedBand = -1;
    /** The band that becomes highlighted when the delay timer fires. */
    juce::int32 pendingHighlightBand = -1;
    /** When false, every highlight change is immediate. */
    bool delayedHighlighting = true;

private:
    class InputReceiver;

    void timerCallback() override;

    std::unique_ptr<InputReceiver> inputReceiver;

    JUCE_DECLARE_NON_COPYABLE (EqualizerGuiContext)
};

/** Result of a knob's band menu for band `band` of the Core: 1 to 12 channel mode result - 1,
    40 asks for the channel options through the broadcaster, 50 toggles the bypass; the host
    parameters are touched and their listeners told. Anything else does nothing. */
void onBandContextMenuResult (int result, Core* core, int band, juce::ChangeBroadcaster* channelOptionsBroadcaster);
} // namespace QxLib::Equalizer::GUI
