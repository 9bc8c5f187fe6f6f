/*
 * Paints a small family of buttons on a shared frame. paintFrame draws the look-and-feel
 * background in the on or off colour and returns the content colour. Each paintButton then draws
 * its own content, shifted one pixel down while pressed. The compare buttons split the width into
 * an "A" half and a "B" half through letterArea and mark the active letter by alpha, weight or
 * arrow direction. The analyser button keeps an icon template and a recoloured copy that follows
 * the content colour.
 */
#include "extras/CustomPaintButtons.h"

#include "gui/IconRecolouring.h"

namespace QxLib
{
namespace
{
// Five bars of a spectrum rising and falling (analyser), one black path in an 18 x 18 view box.
const char analyzerIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"18\" height=\"18\" viewBox=\"0 0 18 18\"><path "
    "fill=\"#000000\" d=\"M1 11 L3.5 11 L3.5 17 L1 17 Z M4.5 5 L7 5 L7 17 L4.5 17 Z M8 2 L10.5 2 L10.5 17 "
    "L8 17 Z M11.5 7 L14 7 L14 17 L11.5 17 Z M15 12 L17.5 12 L17.5 17 L15 17 Z\"/></svg>";

/** The frame every button of the family shares: the look-and-feel's background in the on or off
    colour; returns the content colour (the text colour for contentOn, dimmed when disabled). */
juce::Colour paintFrame (juce::Graphics& g, juce::Button& button, bool backgroundOn, bool contentOn, bool highlighted,
                         bool down)
{
    // The background and the content colour are chosen separately, so a button can show an "on"
    // background while its content stays in the "off" colour.
    const auto background = button.findColour (backgroundOn ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    button.getLookAndFeel().drawButtonBackground (g, button, background, highlighted, down);
    return getButtonContentColour (button, contentOn);
}

juce::Colour withHalfAlpha (juce::Colour colour)
{
    // Full alpha 255 becomes 128 after rounding.
    return colour.withAlpha ((juce::uint8) juce::roundToInt ((float) colour.getAlpha() * 0.5f));
}

/** The rectangles of the letters "A" and "B" of the comparison buttons. */
juce::Rectangle<int> letterArea (int width, int height, int d, bool forA)
{
    // For a 40 x 20 button, "A" gets x 3..17 and "B" gets x 23..37. d moves both down one pixel
    // while pressed, without shortening them.
    return { forA ? 3 : width / 2 + 3, d, width / 2 - 6, height };
}
} // namespace

//==============================================================================
NoticeButton::NoticeButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

void NoticeButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Both colours follow noticeOn alone.
    const auto colour = paintFrame (g, *this, noticeOn, noticeOn, highlighted, down);

    // The origin moves after the background is drawn, so only the mark shifts while pressed.
    if (down)
        g.setOrigin (0, 1);

    g.setColour (colour);
    g.setFont (juce::Font ((float) getHeight() * 0.8f, juce::Font::plain));
    g.drawFittedText ("!", 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

//==============================================================================
TriangleButton::TriangleButton (const juce::String& buttonName, bool shouldPointLeft, bool shouldBeSquare)
    : juce::Button (buttonName), square (shouldBeSquare), pointsLeft (shouldPointLeft)
{
}

void TriangleButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto colour = paintFrame (g, *this, on, on, highlighted, down);

    if (down)
        g.setOrigin (0, 1);

    // The margin comes from the width for both directions.
    const int m = (35 * getWidth()) / 100;
    // For a 20 x 30 button m is 7, giving a 6 x 16 box. The jmax calls keep very small buttons
    // from getting a negative size.
    const int w = juce::jmax (getWidth() - 2 * m, 0);
    const int h = juce::jmax (getHeight() - 2 * m, 0);

    juce::Rectangle<float> box ((float) m, (float) m, (float) w, (float) h);

    if (square)
    {
        const auto s = (float) juce::jmin (w, h);
        // The square box is s wide and 2s high, centred in the margin box: for 6 x 16, s = 6 and
        // the box is 6 x 12 at (7, 9).
        box = { (float) m + ((float) w - s) / 2.0f, (float) m + ((float) h - 2.0f * s) / 2.0f, s, 2.0f * s };
    }

    juce::Path triangle;

    // The apex sits at the box's vertical centre, on the left edge for "previous" and on the right
    // edge otherwise.
    if (pointsLeft)
        triangle.addTriangle (box.getRight(), box.getY(), box.getX(), box.getCentreY(), box.getRight(), box.getBottom());
    else
        triangle.addTriangle (box.getX(), box.getY(), box.getRight(), box.getCentreY(), box.getX(), box.getBottom());

    g.setColour (colour);
    g.fillPath (triangle);
}

//==============================================================================
CompareButton::CompareButton (const juce::String& buttonName, bool shouldBeCompact)
    : juce::TextButton (buttonName), compact (shouldBeCompact)
{
}

void CompareButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto colour = paintFrame (g, *this, on, on, highlighted, down);
    // The inactive letter and the slash are drawn at half the content alpha.
    const auto faint = withHalfAlpha (colour);
    const int d = down ? 1 : 0;
    const int width = getWidth(), height = getHeight();
    const auto areaA = letterArea (width, height, d, true);
    const auto areaB = letterArea (width, height, d, false);

    if (compact)
    {
        // The compact form uses the look-and-feel's text button font for the full height. Only
        // alpha tells the letters apart.
        g.setFont (getLookAndFeel().getTextButtonFont (*this, height));
        g.setColour (aActive ? colour : faint);
        g.drawText ("A", areaA, juce::Justification::centred, false);
        g.setColour (aActive ? faint : colour);
        g.drawText ("B", areaB, juce::Justification::centred, false);
        g.setColour (faint);
        // The slash is centred across the whole width, between the two letter areas.
        g.drawText ("/", juce::Rectangle<int> (3, d, width - 6, height), juce::Justification::centred, false);
        return;
    }

    const auto fontHeight = (float) height * 0.8f;
    const juce::Font bold (fontHeight, juce::Font::bold), plain (fontHeight, juce::Font::plain);

    g.setColour (colour);
    // In the full form both letters keep full colour, and weight marks the active state.
    g.setFont (aActive ? bold : plain);
    g.drawFittedText ("A", areaA, juce::Justification::centredLeft, 1);
    g.setFont (aActive ? plain : bold);
    g.drawFittedText ("B", areaB, juce::Justification::centredRight, 1);
}

//==============================================================================
CompareCopyButton::CompareCopyButton (const juce::String& buttonName, bool shouldBeCompact)
    : juce::TextButton (buttonName), compact (shouldBeCompact)
{
}

void CompareCopyButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    const auto colour = paintFrame (g, *this, on, on, highlighted, down);
    const int d = down ? 1 : 0;
    const int width = getWidth(), height = getHeight();

    g.setColour (colour);

    if (compact)
    {
        g.setFont (getLookAndFeel().getTextButtonFont (*this, height));
        // The text shifts down with d and loses one pixel of height while pressed.
        g.drawFittedText ("Copy", 0, d, width, height - d, juce::Justification::centred, 1);
        return;
    }

    g.setFont (juce::Font ((float) height * 0.8f, juce::Font::plain));
    g.drawFittedText ("A", letterArea (width, height, d, true), juce::Justification::centredLeft, 1);
    g.drawFittedText ("B", letterArea (width, height, d, false), juce::Justification::centredRight, 1);

    // The arrow points from the active state to the one that receives the copy.
    const auto y = (float) (height / 2 + d);
    // For a width of 40 the arrow runs between x = 17 and x = 26, from near "A" to near "B" while
    // A is active, and the other way otherwise.
    const auto nearA = (float) (width / 2 - 3), nearB = (float) (width / 2 + 6);
    const juce::Line<float> arrow (aActive ? nearA : nearB, y, aActive ? nearB : nearA, y);
    // The arrow is drawn with a 1-pixel line and a 4 x 4 head.
    g.drawArrow (arrow, 1.0f, 4.0f, 4.0f);
}

//==============================================================================
AnalyzerButton::AnalyzerButton (const juce::String& buttonName)
    : AnalyzerButton (buttonName, juce::Drawable::createFromImageData (analyzerIcon, sizeof (analyzerIcon) - 1))
{
}

AnalyzerButton::AnalyzerButton (const juce::String& buttonName, std::unique_ptr<juce::Drawable> icon)
    : juce::Button (buttonName), iconTemplate (std::move (icon))
{
    // The copy starts in the template's own black, so a first paint in black still has an icon.
    if (iconTemplate != nullptr)
        colouredIcon = iconTemplate->createCopy();
}

AnalyzerButton::~AnalyzerButton()
{
    // The recoloured copy is released before its template.
    colouredIcon.reset();
    iconTemplate.reset();
}

void AnalyzerButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool on = getToggleState();
    // The background is on while the toggle state or analyzerActive is set, but the content colour
    // follows the toggle state alone.
    const auto colour = paintFrame (g, *this, on || analyzerActive, on, highlighted, down);

    // The helper is given the template, the copy, the colour the copy was last made in, and the
    // wanted colour, and updates the copy and iconColour.
    updateRecolouredIcon (iconTemplate.get(), colouredIcon, iconColour, colour);

    // A button made with a null icon stops after the background.
    if (colouredIcon == nullptr)
        return;

    const int d = down ? 1 : 0;
    // The icon is fitted centred into the button less 3 pixels at the sides and 6 at the top and
    // bottom, shifted down one pixel while pressed.
    colouredIcon->drawWithin (g, juce::Rectangle<float> (3.0f, 6.0f + (float) d, (float) getWidth() - 6.0f, (float) getHeight() - 12.0f),
                              juce::RectanglePlacement::centred, 1.0f);
}
} // namespace QxLib
