/*
 * Builds fader styles. The colour-only constructor ties the line colour to the skin identifier
 * from getLineColourId and keeps the field defaults. The three-argument constructor copies a given
 * colour reference and uses knob picture 2. makeLineStyle starts from the colour-only constructor,
 * then sets the same layout fields with knob picture 3.
 */
#include "gui/FaderStyle.h"

namespace QxLib
{
FaderStyle::FaderStyle (juce::Colour fallbackLineColour)
    : lineColour (getLineColourId(), fallbackLineColour)
{
}

FaderStyle::FaderStyle (bool isVertical, int trackWidth, const SkinColourReference& colour)
    : bubbleInEditor (true),
      vertical (isVertical),
      scaleOnLeft (true),
      knobLength (39),
      scaleWidth (trackWidth),
      border (3),
      lineColour (colour),
      fontHeight (13.1f),
      knobImage (2)
{
}

const juce::Identifier& FaderStyle::getLineColourId()
{
    // A function-local static is built on first use and then shared by every caller.
    static const juce::Identifier id ("__StyleFader_lineColour_");
    return id;
}

FaderStyle FaderStyle::makeLineStyle (bool isVertical, int widthOfScale, juce::Colour fallbackLineColour)
{
    FaderStyle style (fallbackLineColour);
    style.bubbleInEditor = true;
    // Every field is assigned explicitly, so this result does not depend on the member defaults.
    style.vertical = isVertical;
    style.scaleOnLeft = true;
    style.knobLength = 39;
    style.scaleWidth = widthOfScale;
    style.border = 3;
    style.fontHeight = 13.1f;
    style.knobImage = 3;
    return style;
}
} // namespace QxLib
