/*
 * Draws a two-colour bevel frame with the framework's V2 bevel routine, picking the colours from
 * the raised and same-colour flags.
 */
#include "gui/BevelFrame.h"

namespace QxLib
{
void drawBevelFrame (juce::Graphics& g, juce::Rectangle<int> area, int thickness, bool raised, bool inside,
                     bool sharpEdgeOnOutside, bool sameColour)
{
    const auto topLeft = raised ? bevelLightColour : bevelDarkColour;
    const auto bottomRight = sameColour ? topLeft : (raised ? bevelDarkColour : bevelLightColour);

    // Growing the area by thickness puts the bevel just outside the area and leaves its own pixels
    // untouched.
    if (! inside)
        area = area.expanded (thickness);

    juce::LookAndFeel_V2::drawBevel (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), thickness,
                                     topLeft, bottomRight, true, sharpEdgeOnOutside);
}
} // namespace QxLib
