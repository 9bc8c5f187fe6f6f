/*
 * A flat-style look-and-feel that paints buttons, on/off switches, tick boxes, alert windows,
 * combo boxes, linear and rotary sliders, corner resizers, tabs and layout resizer bars. Colours
 * come from two places: skin colour members, bound to skin ids in the constructor and read with
 * getColour() while painting, and component colour ids looked up with findColour. Most shapes go
 * through shared helpers (drawButtonShape, drawButtonBackgroundShape, buttonBaseColour), which
 * take corner sizes and connected-edge flags. Component properties (FontSize,
 * DrawToggleButtonCentredTick, TabbedButtonBarInactiveColour) tune drawing per component.
 * createAlertWindow builds and enlarges the window, and drawAlertBox later paints its outline,
 * icon and text.
 */
#include "gui/FlatLookAndFeel.h"

#include "gui/LabColour.h"
#include "gui/SliderExtension.h"
#include "processor/GuiIdentifiers.h"
#include "processor/SkinColourIdentifiers.h"

#include <optional>

namespace QxLib
{
namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Path;

// Used to turn tab text by quarter turns for tabs on the left or right.
constexpr float pi = juce::MathConstants<float>::pi;

/** The colour of the text colour id that the nearest tab bar or the look-and-feel specifies, if any. */
std::optional<Colour> specifiedTabTextColour (juce::TabBarButton& button, juce::LookAndFeel& lookAndFeel, int colourId)
{
    // The bar's colour is checked before the look-and-feel's, so a colour set on one tab bar wins
    // over the global one; a button outside any tab bar falls through to the look-and-feel.
    auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>();

    if (bar != nullptr && bar->isColourSpecified (colourId))
        return bar->findColour (colourId);

    if (lookAndFeel.isColourSpecified (colourId))
        return lookAndFeel.findColour (colourId);

    // With no specified colour, drawTabButton keeps the contrasting colour it computed itself.
    return std::nullopt;
}
} // namespace

// Each skin colour member is bound to its skin id here; the paint methods read the actual colour
// through getColour().
FlatLookAndFeel::FlatLookAndFeel()
    : sliderColour (SkinColourIds::FlatDesign_Slider),
      sliderIndicatorColour (SkinColourIds::FlatDesign_Slider_Indicator),
      sliderMarkerColour (SkinColourIds::FlatDesign_Slider_Marker),
      defaultBackgroundColour (SkinColourIds::FlatDesign_Default_Background),
      textColour (SkinColourIds::FlatDesign_Text)
{
}

FlatLookAndFeel::~FlatLookAndFeel() = default;

//==============================================================================
juce::Font FlatLookAndFeel::getSizedButtonFont (juce::Button& button, int height)
{
    // The FontSize property caps the font, 18 by default; the double cast converts the var. Height
    // 40 gives 0.6 × 40 = 24, capped to 18; height 20 gives 12.
    const auto limit = (float) (double) button.getProperties().getWithDefault (GuiIds::FontSize(), 18);
    return juce::Font (juce::jmin (0.6f * (float) height, limit), juce::Font::plain);
}

void FlatLookAndFeel::drawRoundButtonBackground (juce::Graphics& g, juce::Button& button, const Colour& colour,
                                                 bool highlighted, bool pressed)
{
    // Round buttons use a corner size of 7, while ordinary backgrounds use 3.
    drawButtonBackgroundShape (g, button, colour, highlighted, pressed, false, 7.0f);
}

void FlatLookAndFeel::fillButtonShape (juce::Graphics& g, float x, float y, float w, float h, const Colour& colour,
                                       bool, float cornerSize, bool cl, bool cr, bool ct, bool cb, bool)
{
    // A negative corner size asks for fully rounded ends: half the smaller side, so a 30 × 10
    // button gets 5.
    if (cornerSize < 0.0f)
        cornerSize = juce::jmin (w / 2.0f, h / 2.0f);

    // The body is inset by 1 px, but the inset is dropped on a connected left or top edge, so
    // neighbours meet: unconnected left gives x + 1 and w − 2, connected left gives x and w − 1. A
    // corner is rounded only when neither of its edges is connected.
    const auto left = cl ? 1.0f : 0.0f;
    const auto top = ct ? 1.0f : 0.0f;
    Path body;
    makeRoundedPath (body, x + 1.0f - left, y + 1.0f - top, w - 2.0f + left, h - 2.0f + top, cornerSize,
                     ! cl && ! ct, ! cr && ! ct, ! cl && ! cb, ! cr && ! cb);
    g.setColour (colour);
    g.fillPath (body);
}

// The text part fills the area left of the rightmost 26 px; the switch takes that last strip, or
// the whole width if the button is narrower.
void FlatLookAndFeel::drawOnOffButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool pressed)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();
    const bool disabled = ! button.isEnabled();
    const bool on = button.getToggleState();
    const auto colour = button.findColour (juce::TextButton::buttonColourId);
    const auto switchWidth = juce::jmin (width, 26);

    // The half-opacity layer dims background, switch and text together; it must be closed by the
    // matching endTransparencyLayer at the end.
    if (disabled)
        g.beginTransparencyLayer (0.5f);

    {
        juce::Graphics::ScopedSaveState state (g);
        // jmax keeps the clip width non-negative for buttons narrower than 26 px.
        g.reduceClipRegion (0, 0, juce::jmax (0, width - 26), height);
        drawButtonBackground (g, button, colour, highlighted, pressed);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (width - switchWidth, 0, switchWidth, height);
        // When off, the switch takes the text-on colour mixed 66% towards the button colour, which
        // gives a muted knob.
        const auto switchColour = on ? button.findColour (juce::TextButton::buttonOnColourId)
                                     : button.findColour (juce::TextButton::textColourOnId).interpolatedWith (colour, 0.66f);
        // The switch is never drawn highlighted, only pressed.
        drawButtonBackground (g, button, switchColour, false, pressed);
    }

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (getSizedButtonFont (button, height));
    // Text runs from x 6 to width − 30; a 100 px button gives a 64 px text box.
    g.drawFittedText (button.getButtonText(), 6, 0, juce::jmax (0, juce::jmax (0, width - 30) - 6), height,
                      juce::Justification::centred, 1);

    // "On"/"Off" sits in the last (up to) 22 px, with 6 px taken off its right side.
    const auto labelWidth = juce::jmin (width, 22);
    g.drawFittedText (on ? "On" : "Off", width - labelWidth, 0, juce::jmax (0, labelWidth - 6), height,
                      juce::Justification::centred, 1);

    if (disabled)
        g.endTransparencyLayer();
}

//==============================================================================
void FlatLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour& backgroundColour,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawButtonBackgroundShape (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                               false, 3.0f);
}

void FlatLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    // Below 5 px in either direction nothing is drawn.
    if (width < 5 || height < 5)
        return;

    const auto font = getTextButtonFont (button, height);
    g.setFont (font);

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The vertical indent is 30% of the height, at most 4 px: height 10 gives 3, height 30 gives
    // 4.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) height));
    const auto cornerSize = juce::jmin (width, height) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // Each side indent is 2 plus a quarter (connected side) or half (free side) of the corner
    // size, capped at 0.6 of the font height. For example, 80 × 24 gives a corner of 12 and 2 + 6
    // = 8 on a free side.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    // A pressed button shifts its text 1 px down; at most two lines are fitted.
    g.drawFittedText (button.getButtonText(), leftIndent, yIndent + (shouldDrawButtonAsDown ? 1 : 0),
                      width - leftIndent - rightIndent, height - 2 * yIndent, juce::Justification::centred, 2);
}

void FlatLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();

    // The focus outline covers the whole bounds and is drawn before the box.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    // The font is 75% of the height, at most 15, and the box is 1.1 times that: height 16 gives
    // font 12 and box 13.2.
    const auto fontSize = juce::jmin (15.0f, 0.75f * height);
    const auto tick = 1.1f * fontSize;
    const bool centredTick = button.getProperties().contains (GuiIds::DrawToggleButtonCentredTick);

    // By default the box sits 4 px from the left and is centred vertically.
    juce::Rectangle<float> box (4.0f, 0.5f * (height - tick), tick, tick);

    if (centredTick)
    {
        // A centred tick box is at least half the smaller side and never smaller than the tick
        // size; no text follows it.
        const auto side = juce::jmax (0.5f * juce::jmin (width, height), tick);
        box = { 0.5f * (width - side), 0.5f * (height - side), side, side };
    }

    drawTickBox (g, button, box.getX(), box.getY(), box.getWidth(), box.getHeight(), button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (centredTick)
        return;

    g.setColour (button.findColour (juce::ToggleButton::textColourId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (fontSize);
    // The text starts 5 px past the box and may wrap to up to 10 lines.
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tick) + 5).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void FlatLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                   bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted,
                                   bool shouldDrawButtonAsDown)
{
    // The box colour is always built with the focus flag set, plus the hover and press states.
    const auto boxColour = buttonBaseColour (component.findColour (juce::TextButton::buttonColourId), true,
                                             shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const auto tickColour = component.findColour (juce::TextButton::textColourOffId);

    if (! isEnabled)
        g.beginTransparencyLayer (0.5f);

    // Only the box is inside the dimming layer; the tick below sets its own half alpha when
    // disabled.
    drawButtonShape (g, x, y + 2.0f, w - 4.0f, h - 4.0f, boxColour, false, 3.0f, false, false, false, false, false);

    if (! isEnabled)
        g.endTransparencyLayer();

    if (ticked)
    {
        Path tick;
        // The tick is drawn in a 7.5-unit square, scaled to the box's w − 4 by h − 4 and moved to
        // (x, y + 2), so it lines up with the shape drawn above.
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 5.5f);
        tick.lineTo (6.0f, 1.5f);
        g.setColour (isEnabled ? tickColour : tickColour.withAlpha (0.5f));
        g.strokePath (tick, juce::PathStrokeType (2.5f),
                      juce::AffineTransform::scale ((w - 4.0f) / 7.5f, (h - 4.0f) / 7.5f).translated (x, y + 2.0f));
    }
}

//==============================================================================
juce::AlertWindow* FlatLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                       const juce::String& button1, const juce::String& button2,
                                                       const juce::String& button3, juce::MessageBoxIconType iconType,
                                                       int numButtons, juce::Component* associatedComponent)
{
    // The base window is recoloured from the skin: text and outline both take the text colour.
    auto* window = LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                      associatedComponent);

    window->setColour (juce::AlertWindow::textColourId, textColour.getColour());
    window->setColour (juce::AlertWindow::backgroundColourId, defaultBackgroundColour.getColour());
    window->setColour (juce::AlertWindow::outlineColourId, textColour.getColour());

    // Adding and removing a component re-runs the window's layout before it is enlarged.
    juce::Component placeholder;
    window->addCustomComponent (&placeholder);
    // The placeholder was just appended, so the last index removes it again.
    window->removeCustomComponent (window->getNumCustomComponents() - 1);

    // The window grows by 25 px on every side. Children keep positions relative to its new
    // top-left, so text buttons are moved 25 right and 40 down, while other custom components stay
    // where they were.
    window->setBounds (window->getBounds().expanded (25));

    for (auto* child : window->getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            child->setTopLeftPosition (child->getPosition() + juce::Point<int> (25, 40));

    return window;
}

void FlatLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                    juce::TextLayout& textLayout)
{
    const auto W = alert.getWidth();
    const auto H = alert.getHeight();
    // Inner size inside the 1 px border, clamped at zero for tiny windows.
    const auto w2 = juce::jmax (0, W - 2);
    const auto h2 = juce::jmax (0, H - 2);

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is stroked on the full bounds first; the clip that follows keeps the fill from
    // covering its inner half.
    g.drawRoundedRectangle (0.0f, 0.0f, (float) W, (float) H, 4.0f, 2.0f);

    g.reduceClipRegion (1, 1, w2, h2);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) w2, (float) h2, 4.0f);

    // The icon is at most 130 px. With extra components or more than two buttons, it is also held
    // to the text area's height plus 50.
    auto iconSize = juce::jmin (h2 + 20, 130);

    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // The icon starts at −size/10, so it hangs off the top-left corner and is cut by the clip: a
    // 130 px icon starts at −13.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    int iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        Path icon;
        juce::uint32 colour;
        char character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            // Warnings get a translucent triangle with rounded corners; the other types get a
            // circle showing 'i' for info and '?' otherwise.
            colour = 0x66ff2a00;
            character = '!';
            icon.addTriangle ((float) iconRect.getX() + 0.5f * (float) iconRect.getWidth(), (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(), (float) iconRect.getX(),
                              (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            colour = 0x6600b0b9;
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconRect.getX(), (float) iconRect.getY(), (float) iconRect.getWidth(),
                              (float) iconRect.getHeight(), juce::Justification::centred, false);
        // The glyph outline is added to the icon path; even-odd filling then cuts the character
        // out of the shape as a hole.
        glyphs.createPath (icon);

        icon.setUsingNonZeroWinding (false);
        g.setColour (Colour (colour));
        g.fillPath (icon);
        // With an icon the text shifts 80 px right.
        iconSpace = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts 30 px down, and its height leaves room for the 40 px button row plus 20.
    textLayout.draw (g, juce::Rectangle<int> (iconSpace + 1, 30, w2, h2 - getAlertWindowButtonHeight() - 20).toFloat());
}

int FlatLookAndFeel::getAlertWindowButtonHeight() { return 40; }

juce::Font FlatLookAndFeel::getAlertWindowTitleFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 18.0f);
}

juce::Font FlatLookAndFeel::getAlertWindowMessageFont() { return juce::Font (16.0f); }

juce::Font FlatLookAndFeel::getAlertWindowFont() { return juce::Font (14.0f); }

//==============================================================================
void FlatLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                    int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Combo boxes use the shared shape helper with a corner size of 0.
    drawComboBoxShapes (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box, 0.0f, false);
}

void FlatLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float minSliderPos, float maxSliderPos,
                                             const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The thumb radius is the look-and-feel's, less 2 px.
    const auto r = (float) (getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();
    // Focus, hover and press only show on an enabled slider.
    const auto knob = buttonBaseColour (slider.findColour (juce::Slider::thumbColourId),
                                        slider.hasKeyboardFocus (false) && enabled,
                                        slider.isMouseOverOrDragging() && enabled,
                                        slider.isMouseButtonDown() && enabled);
    const auto thickness = enabled ? 0.8f : 0.3f;
    const auto fx = (float) x;
    const auto fy = (float) y;
    const auto fw = (float) width;
    const auto fh = (float) height;

    const auto drawHorizontalLimits = [&]
    {
        // The horizontal limit blocks are 7 px wide: one ends at the minimum position and the
        // other starts at the maximum, so both sit outside the selected range.
        drawButtonShape (g, minSliderPos - 7.0f, fy, 7.0f, fh, knob, false, 2.0f, true, true, false, false, false);
        drawButtonShape (g, maxSliderPos, fy, 7.0f, fh, knob, false, 2.0f, true, true, false, false, false);
    };

    const auto drawVerticalLimits = [&]
    {
        // The vertical pointers take direction arguments 1 and 3, and their x is clamped to stay
        // within the slider.
        drawGlassPointer (g, juce::jmax (0.0f, fx + 0.5f * fw - 2.0f * r), minSliderPos - r, 2.0f * r, knob, thickness, 1);
        drawGlassPointer (g, juce::jmin (fx + 0.5f * fw, fx + fw - 2.0f * r), maxSliderPos - juce::jmin (r, 0.4f * fw),
                          2.0f * r, knob, thickness, 3);
    };

    const auto drawSphere = [&]
    {
        // The sphere is centred on the track's centre line, across it from sliderPos.
        if (style == juce::Slider::LinearHorizontal || style == juce::Slider::ThreeValueHorizontal)
            drawGlassSphere (g, sliderPos - r, fy + 0.5f * fh - r, 2.0f * r, knob, thickness);
        else
            drawGlassSphere (g, fx + 0.5f * fw - r, sliderPos - r, 2.0f * r, knob, thickness);
    };

    using Style = juce::Slider::SliderStyle;

    // Single-value styles show only the sphere, two-value styles only the limits, and three-value
    // styles both; any other style draws nothing here.
    if (style == Style::LinearHorizontal || style == Style::LinearVertical
        || style == Style::ThreeValueHorizontal || style == Style::ThreeValueVertical)
        drawSphere();

    if (style == Style::TwoValueHorizontal || style == Style::ThreeValueHorizontal)
        drawHorizontalLimits();
    else if (style == Style::TwoValueVertical || style == Style::ThreeValueVertical)
        drawVerticalLimits();
}

void FlatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    // The radius is half the smaller side less 3; at 6 or below nothing is drawn, so 18 × 18 (9 −
    // 3 = 6) stays empty.
    const auto r = (float) (juce::jmin (height / 2, width / 2) - 3);

    if (r <= 6.0f)
        return;

    const auto cx = (float) x + 0.5f * (float) width;
    const auto cy = (float) y + 0.5f * (float) height;
    const auto rx = cx - r;
    const auto ry = cy - r;
    const auto d = 2.0f * r;
    // For example, start −2.4, end 2.4 and position 0.25 give an angle of −1.2.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);

    const auto K = sliderColour.getColour();
    // All shades come from the slider colour through LabColour with the given offsets, so the knob
    // follows the skin colour.
    const auto lab = LabColour::fromRGB (K);
    const auto L = [&lab] (float offset) { return lab.toRGBBrightened (offset); };

    // The shadow is a translucent black disc 1.5 px lower.
    g.setColour (Colour (0x4c000000));
    g.fillEllipse (rx, ry + 1.5f, d, d);

    auto body = verticalGradient (L (0.45f), ry, L (-0.3f), ry + d);
    body.addColour (0.1, L (0.2f));
    body.addColour (0.5, K);
    g.setGradientFill (body);
    g.fillEllipse (rx, ry, d, d);

    const auto d1 = juce::jmax (0.0f, d - 3.0f);
    // The highlight fades to transparent over the top third of the inner disc.
    g.setGradientFill (verticalGradient (L (0.45f), ry + 1.5f, L (0.45f).withAlpha (0.0f), ry + 1.5f + d1 / 3.0f));
    g.fillEllipse (rx + 1.5f, ry + 1.5f, d1, d1);

    const auto d2 = juce::jmax (0.0f, d1 - 2.0f);
    // The face is inset 2.5 px and has the plain slider colour at its middle.
    auto face = verticalGradient (L (0.1f), ry + 2.5f, L (-0.1f), ry + 2.5f + d2);
    face.addColour (0.5, K);
    g.setGradientFill (face);
    g.fillEllipse (rx + 2.5f, ry + 2.5f, d2, d2);

    const auto minimum = slider.getMinimum();
    const auto maximum = slider.getMaximum();

    // A slider without a range has no place for the arc's origin: it shows no arc.
    if (maximum != minimum)
    {
        // The arc starts at the double-click value, unless a SliderExtension supplies an origin.
        // On a 0..10 range, origin 5 starts the arc at the mid angle.
        auto origin = slider.getDoubleClickReturnValue();

        if (auto* extension = dynamic_cast<SliderExtension*> (&slider); extension != nullptr && extension->hasOriginValue())
            origin = extension->originValue;

        const auto originAngle = rotaryStartAngle
                                 + (float) ((origin - minimum) / (maximum - minimum)) * (rotaryEndAngle - rotaryStartAngle);
        Path arc;
        // The ring's outer radius is r + 3 and its inner radius is (r + 3)·r/(r + 1.5). For r = 20
        // that is 23 and about 21.4, a thin band just outside the body.
        arc.addPieSegment (rx - 3.0f, ry - 3.0f, d + 6.0f, d + 6.0f, originAngle, angle, r / (r + 1.5f));
        g.setColour (sliderIndicatorColour.getColour());
        g.fillPath (arc);
    }

    // Clipping to the face keeps the pointer inside it; the saved state is restored when the
    // method returns.
    juce::Graphics::ScopedSaveState state (g);
    Path faceCircle;
    faceCircle.addEllipse (rx + 2.5f, ry + 2.5f, d2, d2);
    g.reduceClipRegion (faceCircle);

    Path pointer;
    // The line runs from radius r to r/2 straight up at angle 0, with a thickness of 0.2r, and is
    // then rotated about the centre.
    pointer.addLineSegment ({ 0.0f, -r, 0.0f, -0.5f * r }, 0.2f * r);
    g.setColour (sliderMarkerColour.getColour());
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

void FlatLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto fw = (float) w;
    const auto fh = (float) h;

    for (auto i : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        g.setColour (Colour (0x66000000));
        g.drawLine (fw * i, fh + 1.0f, fw + 1.0f, fh * i, 1.0f);
        g.setColour (Colour (0x66ffffff));
        g.drawLine (fw * i - 1.0f, fh + 1.0f, fw + 1.0f, fh * i - 1.0f, 1.0f);
    }
}

//==============================================================================
int FlatLookAndFeel::getTabButtonSpaceAroundImage() { return 0; }

// Tabs have no gaps between them, and nothing is painted behind the front tab.
int FlatLookAndFeel::getTabButtonOverlap (int) { return 0; }

void FlatLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}

void FlatLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    auto& bar = button.getTabbedButtonBar();
    const bool front = button.isFrontTab();
    auto colour = button.getTabBackgroundColour();
    // The inactive colour applies only to tabs that are not in front; it is stored as a var and
    // converted to ARGB through int64.
    const auto& inactive = bar.getProperties()[GuiIds::TabbedButtonBarInactiveColour];

    if (! front && ! inactive.isVoid())
        colour = Colour ((juce::uint32) (juce::int64) inactive);

    // A focused tab is more saturated (×1.3 instead of ×0.9), and hovering nudges the shape colour
    // towards contrast.
    const auto saturated = colour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f);
    auto shapeColour = isMouseOver ? saturated.contrasting (0.1f) : saturated;
    // Text alpha is 1 when enabled and hovered or pressed, 0.8 when enabled and idle, and 0.3 when
    // disabled.
    const auto textAlpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    auto textColourNow = saturated.contrasting (1.0f).withMultipliedAlpha (textAlpha);

    if (! button.isEnabled())
        shapeColour = shapeColour.withMultipliedAlpha (0.5f);

    const auto index = button.getIndex();
    const bool notFirst = index != 0;
    // Edges towards a neighbouring tab count as connected, along the bar's direction; the front
    // flag is passed last.
    const bool notLast = index != bar.getNumTabs() - 1;
    const bool vertical = bar.isVertical();

    drawButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), shapeColour, false, 3.0f,
                     ! vertical && notFirst, ! vertical && notLast, vertical && notFirst, vertical && notLast, front);

    if (auto specified = specifiedTabTextColour (button, *this, front ? juce::TabbedButtonBar::frontTextColourId
                                                                      : juce::TabbedButtonBar::tabTextColourId))
        textColourNow = *specified;

    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();

    // Vertical bars swap the sizes so the layout runs along the tab's length.
    if (vertical)
        std::swap (length, depth);

    juce::Font font (0.5f * depth);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AttributedString text;
    text.append (button.getButtonText().trim(), font, textColourNow);
    text.setJustification (juce::Justification::centred);

    juce::TextLayout layout;
    layout.createLayout (text, length);

    // The front tab's text sits 1 px lower.
    const auto lower = front ? 1.0f : 0.0f;
    juce::AffineTransform transform;

    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Left tabs turn −90° so the text reads upwards, anchored at the bottom-left; right
            // tabs turn +90°, anchored at the top-right.
            transform = transform.rotated (-0.5f * pi).translated (area.getX(), area.getBottom() + lower);
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (0.5f * pi).translated (area.getRight(), area.getY() + lower);
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (area.getX(), area.getY() + lower);
            break;
    }

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (transform);
    layout.draw (g, { 0.0f, 0.0f, length, depth });
}

void FlatLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar,
                                                       bool isMouseOver, bool isMouseDragging)
{
    // A hovered or dragged bar is filled solid blue under the dots.
    if (isMouseOver || isMouseDragging)
        g.fillAll (Colour (0xff0000ff));

    // The dot radius is 30% of the smaller side, never below 3.
    const auto r = juce::jmax (3.0f, 0.3f * (float) juce::jmin (w, h));
    const auto cx = (float) w / 2.0f;
    const auto cy = (float) h / 2.0f;

    struct DotOffsets
    {
        float gradientStart, gradientEnd, circle;
    };

    // Three dots sit 15 px apart along the bar; the gradient start uses a 10 px offset on one axis
    // and 15 on the other.
    const DotOffsets vertical[] = { { -10.0f, -15.0f, -15.0f }, { 0.0f, 0.0f, 0.0f }, { 10.0f, 15.0f, 15.0f } };
    const DotOffsets horizontal[] = { { -15.0f, -10.0f, -15.0f }, { 0.0f, 0.0f, 0.0f }, { 15.0f, 10.0f, 15.0f } };

    const auto along = [isVerticalBar] (float x, float y, float offset)
    { return isVerticalBar ? juce::Point<float> (x, y + offset) : juce::Point<float> (x + offset, y); };

    for (const auto& dot : isVerticalBar ? vertical : horizontal)
    {
        const auto p1 = along (cx + 0.1f * r, cy + r, dot.gradientStart);
        const auto p2 = along (cx, cy - 4.0f * r, dot.gradientEnd);
        const auto centre = along (cx, cy, dot.circle);
        // A radial gradient runs from white near the dot's lower side to black 4r above its
        // centre.
        g.setGradientFill (ColourGradient (juce::Colours::white, p1, juce::Colours::black, p2, true));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
    }
}
} // namespace QxLib
