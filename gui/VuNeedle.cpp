/*
 * Draws a meter needle: a grey line of needleLength pixels stands upright at the bottom centre and
 * turns by angle radians about a pivot pivotOffset pixels below the bottom edge, with a faint
 * shadow offset down and right. Each setter stores its value and repaints.
 */
#include "gui/VuNeedle.h"

namespace QxLib
{
void VuNeedle::setAngle (double newAngle)
{
    angle = newAngle;
    repaint();
}

void VuNeedle::setNeedleLength (int newLength)
{
    needleLength = newLength;
    repaint();
}

void VuNeedle::setPivotOffset (double newOffset)
{
    pivotOffset = newOffset;
    repaint();
}

void VuNeedle::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void VuNeedle::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Line<float> upright (w / 2.0f, h + 0.5f - (float) needleLength, w / 2.0f, h + 0.5f);
    const auto turn = juce::AffineTransform::rotation ((float) angle, w / 2.0f, h + (float) pivotOffset);

    auto needle = upright;
    needle.applyTransform (turn);

    g.setColour (juce::Colour (0xff757575));
    g.drawLine (needle, 2.0f);

    const juce::Point<float> shadowOffset (7.0f, 7.0f);
    const juce::Line<float> shadow (needle.getStart() + shadowOffset, needle.getEnd() + shadowOffset);
    g.setColour (juce::Colour (0x09000000));
    g.drawLine (shadow, 5.0f);
    // Drawing the shadow twice at two widths doubles its shade along the middle.
    g.drawLine (shadow, 3.0f);

    if (image.isValid())
    {
        g.setOpacity (1.0f);
        // The image is centred horizontally and on the bottom edge vertically.
        g.drawImageAt (image, (getWidth() - image.getWidth()) / 2, getHeight() - image.getHeight() / 2);
    }
}
} // namespace QxLib
