// The envelope editor: shows an Envelope as a curve with draggable handles. A click on empty space
// adds a point and drags it, a click on a handle drags it, a right-click (or control-click) on a
// handle deletes it, and one on empty space opens a menu to reset or reverse the curve or fill it
// with a tempo-synced sawtooth or triangle pattern. A neutral envelope is the reset target and the
// reference for the "neutral" badge. Listeners hear of every change through change messages.
// Message thread only; the envelopes themselves may be read from other threads.
#pragma once

#include "extras/Envelope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
class EnvelopeComponent : public juce::Component,
                          public juce::ChangeBroadcaster
{
public:
    using ValueToText = std::function<juce::String (double)>;
    using Mapping = std::function<double (double)>;

    /** Both envelopes start with a pinned start point at (0, 1) and a pinned end point at (1, 1);
        values are shown with three decimals until the owner sets its own texts. */
    EnvelopeComponent();
    ~EnvelopeComponent() override;

    Envelope& getEnvelope() noexcept { return envelope; }
    Envelope& getNeutralEnvelope() noexcept { return neutralEnvelope; }

    void setShowValueReadout (bool shouldShow);
    void setValueToText (ValueToText xText, ValueToText yText);
    void setBorder (int newBorder);
    int getBorder() const noexcept { return border; }
    void setCurveColour (juce::Colour colour);
    juce::Colour getCurveColour() const noexcept { return curveColour; }

    /** Draws nothing while the curve equals the neutral one, and the rest at half opacity. */
    void setDrawOnlyWhenChanged (bool shouldDrawOnlyWhenChanged);
    void setFilled (bool shouldBeFilled);

    /** The curve's name, used in the menu texts ("reset " + name, "reverse " + name). */
    void setCurveName (const juce::String& newName) { name = newName; }
    const juce::String& getCurveName() const noexcept { return name; }

    /** What the pattern items of the menu work from: tempo, time signature (both parts must be
        positive) and the length in seconds that the x range stands for. */
    void setTempo (double bpm, int numerator, int denominator);
    void setLengthSeconds (float seconds) noexcept { lengthSeconds = seconds; }
    void setPatternMenuEnabled (bool enabled) noexcept { patternMenuEnabled = enabled; }

    /** Maps between values and proportions of the plot area; an empty function is the identity. */
    void setMappings (Mapping xToProportionFn, Mapping yToProportionFn, Mapping proportionToXFn,
                      Mapping proportionToYFn);

    float valueToPixelX (double x) const;
    float valueToPixelY (double y) const;
    double pixelToValueX (double px) const;
    double pixelToValueY (double py) const;

    /** The id of the first point whose handle lies under the pixel, or -1. */
    int findPointAt (int px, int py) const;

    juce::String formatX (double value) const;

    bool isMouseInside() const noexcept { return mouseInside; }
    int getHoveredPointId() const noexcept { return hoveredPointId; }
    int getDraggedPointId() const noexcept { return draggedPointId; }

    /** The context menu: 1 reset, 2 reverse and, when enabled, "sawtooth" (10 to 16) and
        "triangle" (20 to 26) with the bar fractions 1/1 to 1/16. */
    juce::PopupMenu createMenu() const;

    /** Carries out a menu item; menuY is the pixel row where the menu was opened, whose value the
        patterns fall or dip to. 0 (a dismissed menu) does nothing. */
    void menuItemChosen (int itemId, int menuY);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void applyPattern (bool triangle, double fraction, int menuY);
    void paintCurve (juce::Graphics&, int numPoints);
    void paintReadout (juce::Graphics&);
    void paintNeutralBadge (juce::Graphics&);

    bool showValueReadout = true;
    ValueToText yValueToText;
    ValueToText xValueToText;
    Envelope neutralEnvelope { 1.0, 1.0 };
    Envelope envelope { 1.0, 1.0 };
    int border = 5;
    juce::Colour curveColour { 0xff3a8fd8 };
    bool drawOnlyWhenChanged = false;
    bool mouseInside = false;
    bool filled = false;
    int mouseX = 0, mouseY = 0;
    int hoveredPointId = -1;
    int draggedPointId = -1;
    juce::String name { "envelope" };
    double tempoBpm = 120.0;
    int timeSigNumerator = 4, timeSigDenominator = 4;
    float lengthSeconds = 4.0f;
    bool patternMenuEnabled = false;
    Mapping xToProportion;
    Mapping yToProportion;
    Mapping proportionToX;
    Mapping proportionToY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeComponent)
};
} // namespace QxLib
