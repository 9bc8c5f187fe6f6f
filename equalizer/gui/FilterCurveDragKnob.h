// The 13 x 13 handle of one band on the curve display: a square (or, for a gain beyond the
// display, a triangle pointing out of it) in the band's colour with the band's channel-mode short
// label. Dragging it moves the band's frequency and gain through their host parameters (ctrl: the
// frequency only, alt: the gain only, shift: snap to the nearest detected spectrum peak); the
// wheel nudges Q (or bandwidth, or slope); a double-click resets the band; a right click opens the
// band menu. Its gain/Q link follows the band's link mode. Message thread only.
#pragma once

#include "equalizer/gui/CurveDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QxLib
{
class AudioProcessorParameterLink;
}

namespace QxLib::Equalizer::GUI
{
class CurveDisplay::FilterCurveDragKnob : public juce::Component
{
public:
    static constexpr int size = 13;

    /** Menu ids besides the channel modes (mode m has id m + 1). */
    enum MenuIds
    {
        activeChannelsItemId = 40,
        bypassItemId = 50
    };

    FilterCurveDragKnob (CurveDisplay& display, EqualizerGuiContext& context, int bandIndex, juce::Colour colour);
    ~FilterCurveDragKnob() override;

    /** 0 square, -1 triangle pointing up, 1 triangle pointing down; repaints only on a change. */
    void setShape (int newShape);
    int getShape() const noexcept { return shape; }

    int getBandIndex() const noexcept { return bandIndex; }
    juce::Colour getColour() const noexcept { return colour; }

    /** The display's read-out becomes the band's gain (when it has one) and frequency. */
    void updateReadout();

    /** The band menu: "Bypass" (50), the channel modes the Core's channels allow (mode + 1) and,
        when the context offers it, "active M/S Channels" (40). */
    static juce::PopupMenu createBandMenu (const Core& core, int band, bool withActiveChannelsItem);

    /** What the band menu's result does: onBandContextMenuResult for this knob's band, the
        display's Core and its channel-options broadcaster, only while this knob exists. */
    std::function<void (int)> createMenuResultHandler();

    /** The gain/Q link of the band; null when the Core has no processor with those parameters. */
    AudioProcessorParameterLink* getLink() const noexcept { return link.get(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

private:
    juce::AudioProcessorParameter* bandParameter (int slot) const;
    juce::Path outline (float inset) const;

    const int bandIndex;
    CurveDisplay& display;
    const juce::Colour colour;
    EqualizerGuiContext& context;
    std::unique_ptr<AudioProcessorParameterLink> link;
    int shape = 0;
    /** The knob centre in display coordinates when the press began. */
    juce::Point<int> dragOrigin;
    bool gesturesOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterCurveDragKnob)
};
} // namespace QxLib::Equalizer::GUI
