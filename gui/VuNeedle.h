// A needle meter: a grey needle with a soft shadow, turned about a pivot at the bottom centre, and
// an optional hub image drawn over the pivot. A library widget that this plug-in does not place.
// Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class VuNeedle : public juce::Component
{
public:
    VuNeedle() = default;

    /** Radians, clockwise from straight up. */
    void setAngle (double newAngle);
    double getAngle() const noexcept { return angle; }

    /** The needle's length in pixels, from the bottom edge up. */
    void setNeedleLength (int newLength);
    int getNeedleLength() const noexcept { return needleLength; }

    /** Moves the pivot down (positive) or up from the bottom edge. */
    void setPivotOffset (double newOffset);
    double getPivotOffset() const noexcept { return pivotOffset; }

    /** The hub image, drawn at its own size centred on the bottom edge (invalid: none). */
    void setImage (const juce::Image& newImage);

    void mouseMove (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;

private:
    double angle = 0.0;
    int needleLength = 0;
    double pivotOffset = 0.0;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VuNeedle)
};
} // namespace QxLib
