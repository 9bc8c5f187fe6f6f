/*
 * Implements a look-and-feel that keeps the framework's V2 drawing for anything not overridden and
 * paints its own buttons, combo boxes, menu bars, tabs, rotary knobs, scrollbars, file rows and
 * resizer bars. Most shapes go through two static painters, drawShadedLozenge for button-like
 * shapes and drawShadedPanel for panels. Callers reach them through the virtual drawButtonShape
 * and drawPanelShape, so a subclass can swap the shape everywhere at once. Both painters build
 * their outlines with makeRoundedPath via connectedShape and derive their shades from one
 * LabColour by brightness offsets. The only per-instance state used here is the hidden-extension
 * list, which addHiddenFileExtension fills and drawFileBrowserRow reads through
 * getDisplayedFileName.
 */
#include "gui/QXLookAndFeel.h"

#include "gui/LabColour.h"

namespace QxLib
{
namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Path;

constexpr float pi = juce::MathConstants<float>::pi;

// Turns a connected-edge flag into a one-pixel geometry adjustment, so the painters can cancel
// their inset on a connected left or top edge without branching.
float flag (bool value) noexcept { return value ? 1.0f : 0.0f; }

/** A rounded path whose corners are rounded only where neither adjoining edge is connected. */
Path connectedShape (float x, float y, float w, float h, float cornerSize, bool cl, bool cr, bool ct, bool cb)
{
    Path path;
    // A corner is rounded only when both edges meeting at it are free. For example, cl=true alone
    // squares the top-left and bottom-left corners and leaves the right-hand pair rounded.
    QXLookAndFeel::makeRoundedPath (path, x, y, w, h, cornerSize, ! cl && ! ct, ! cr && ! ct, ! cl && ! cb, ! cr && ! cb);
    return path;
}
} // namespace

QXLookAndFeel::QXLookAndFeel()
{
    // Default fill for text buttons. It matches the colour drawMenuBarBackground uses.
    setColour (juce::TextButton::buttonColourId, Colour (0xffd3d3d3));
}

QXLookAndFeel::~QXLookAndFeel() = default;

//==============================================================================
void QXLookAndFeel::addHiddenFileExtension (const juce::String& extension)
{
    // The comparison is case-sensitive (ignoreCase false), so "WAV" and "wav" are kept as two
    // entries.
    hiddenFileExtensions.addIfNotAlreadyThere (extension, false);
}

juce::String QXLookAndFeel::getDisplayedFileName (const juce::String& filename) const
{
    // Extensions are tried in insertion order, and the first one that matches wins. Only one
    // extension is ever removed.
    for (const auto& extension : hiddenFileExtensions)
    {
        const auto ending = "." + extension;

        // The match is case-sensitive. With "qx" listed, "song.tar.qx" becomes "song.tar", and a
        // name that is exactly ".qx" becomes empty.
        if (filename.endsWith (ending))
            return filename.upToLastOccurrenceOf (ending, false, false);
    }

    return filename;
}

//==============================================================================
void QXLookAndFeel::drawButtonShape (juce::Graphics& g, float x, float y, float width, float height,
                                     const Colour& colour, bool outlined, float cornerSize, bool connectedLeft,
                                     bool connectedRight, bool connectedTop, bool connectedBottom, bool pressed)
{
    // Virtual forwarder. Every button-like shape drawn in this file passes through here, so an
    // override changes buttons, combo boxes, the menu bar and similar shapes together.
    drawShadedLozenge (g, x, y, width, height, colour, outlined, cornerSize, connectedLeft, connectedRight,
                       connectedTop, connectedBottom, pressed);
}

void QXLookAndFeel::drawPanelShape (juce::Graphics& g, float x, float y, float width, float height,
                                    const Colour& colour, bool outlined, float cornerSize, bool connectedLeft,
                                    bool connectedRight, bool connectedTop, bool connectedBottom, bool shadedFace,
                                    float faceShadeHeight, bool lightBottom)
{
    // Virtual forwarder used by drawTabButton. Overriding it restyles the tabs without touching
    // the static panel painter.
    drawShadedPanel (g, x, y, width, height, colour, outlined, cornerSize, connectedLeft, connectedRight,
                     connectedTop, connectedBottom, shadedFace, faceShadeHeight, lightBottom);
}

//==============================================================================
ColourGradient QXLookAndFeel::verticalGradient (Colour top, float y0, Colour bottom, float y1)
{
    // Only the y positions matter; x is fixed at 0 because the gradient is purely vertical. Past
    // either end the fill holds the end colour.
    return ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false);
}

Colour QXLookAndFeel::buttonBaseColour (Colour colour, bool hasFocus, bool highlighted, bool pressed)
{
    // withMultipliedSaturation clamps the result to 1, so a fully saturated colour gains nothing
    // from focus but loses 10% without it.
    auto base = colour.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);

    // Pressed takes priority over highlighted. contrasting pushes the colour toward black or
    // white, whichever is further from it, by the given amount.
    if (pressed)
        return base.contrasting (0.2f);

    if (highlighted)
        return base.contrasting (0.1f);

    return base;
}

// Appends to the path without clearing it. The outline runs clockwise from the top-left corner and
// the radius is used exactly as given. The arc angles are measured clockwise from 12 o'clock, so
// each corner's arc sweeps a quarter turn ending where the next straight edge begins.
void QXLookAndFeel::makeRoundedPath (Path& path, float x, float y, float w, float h, float cs, bool roundTopLeft,
                                     bool roundTopRight, bool roundBottomLeft, bool roundBottomRight)
{
    // addArc takes the bounding box of the full circle, so each corner arc uses a box of twice the
    // radius.
    const auto d = 2.0f * cs;

    if (roundTopLeft)
    {
        // For a rounded corner the path starts cs below the top-left point. The arc from 9 o'clock
        // to 12 o'clock then lands on (x + cs, y), where the top edge starts.
        path.startNewSubPath (x, y + cs);
        path.addArc (x, y, d, d, 1.5f * pi, 2.0f * pi, false);
    }
    else
    {
        path.startNewSubPath (x, y);
    }

    if (roundTopRight)
    {
        path.lineTo (x + w - cs, y);
        path.addArc (x + w - d, y, d, d, 0.0f, 0.5f * pi, false);
    }
    else
    {
        path.lineTo (x + w, y);
    }

    if (roundBottomRight)
    {
        path.lineTo (x + w, y + h - cs);
        path.addArc (x + w - d, y + h - d, d, d, 0.5f * pi, pi, false);
    }
    else
    {
        path.lineTo (x + w, y + h);
    }

    if (roundBottomLeft)
    {
        path.lineTo (x + cs, y + h);
        path.addArc (x, y + h - d, d, d, pi, 1.5f * pi, false);
    }
    else
    {
        path.lineTo (x, y + h);
    }

    // Closing draws the left edge back up to the start point. That point is (x, y + cs) if the
    // top-left corner is rounded and (x, y) if it is square.
    path.closeSubPath();
}

void QXLookAndFeel::drawShadedLozenge (juce::Graphics& g, float x, float y, float w, float h, const Colour& colour,
                                       bool outlined, float cs, bool cl, bool cr, bool ct, bool cb, bool pressed)
{
    // A negative corner size asks for the largest rounding. For example, w=40 and h=20 give cs=10,
    // which makes a pill shape.
    if (cs < 0.0f)
        cs = juce::jmin (w / 2.0f, h / 2.0f);

    const auto lab = LabColour::fromRGB (colour);
    const auto L = [&lab] (float offset) { return lab.toRGBBrightened (offset); };
    // Very bright, almost unsaturated colours get a smaller lightness step for the highlight, 0.1
    // instead of 0.15.
    const bool nearWhiteGrey = colour.getBrightness() >= 0.82745f && colour.getSaturation() < 0.001f;
    const auto step = nearWhiteGrey ? 0.1f : 0.15f;

    // When pressed, every highlight and body stop moves darker, so the face reads as sunken rather
    // than lit from above.
    const auto highlightTop = pressed ? L (-0.4f) : L (step);
    const auto highlightMiddle = pressed ? L (-0.1f) : colour;
    const auto highlightBottom = pressed ? L (-0.2f) : L (-step);
    const auto bodyTop = pressed ? L (-0.4f) : L (0.3f);
    const auto bodyMiddle = pressed ? L (-0.1f) : colour;
    const auto bodyBottom = L (-0.4f);

    auto H = h;

    // Three cases are handled here. An outline is a dark fill of the full rectangle with corners
    // 1.5 px larger, seen as a ring around the body. An unpressed unoutlined shape gets a drop
    // shadow 3 px lower. A pressed unoutlined one gets no backing and a body one pixel taller.
    if (outlined)
    {
        g.setColour (L (-0.5f));
        g.fillPath (connectedShape (x, y, w, h, cs + 1.5f, cl, cr, ct, cb));
    }
    else if (! pressed)
    {
        g.setColour (L (-0.7f));
        // The shadow keeps the 1 px side inset unless the left edge is connected. In that case it
        // starts at x so it meets the neighbour.
        g.fillPath (connectedShape (x + 1.0f - flag (cl), y + 3.0f, w - 2.0f + flag (cl), h - 3.0f, cs, cl, cr, ct, cb));
    }
    else
    {
        // The taller body reaches y + h instead of y + h - 1, shifting the pressed face down by a
        // pixel.
        H = h + 1.0f;
    }

    auto body = verticalGradient (bodyTop, y, bodyBottom, y + H);
    // The body stop sits at mid-height, or at 15% when pressed, where a second stop at 90% holds
    // the middle shade over most of the face.
    body.addColour (pressed ? 0.15 : 0.5, bodyMiddle);

    if (pressed)
        body.addColour (0.9, bodyMiddle);
    else if (H > 5.0f)
        body.addColour ((H - 4.0f) / (H - 2.0f), L (-step));

    g.setGradientFill (body);
    // The body is inset 1 px from each edge, but a connected left or top edge drops that inset.
    // The right and bottom edges always keep it.
    g.fillPath (connectedShape (x + 1.0f - flag (cl), y + 1.0f - flag (ct), w - 2.0f + flag (cl), H - 2.0f + flag (ct),
                                cs, cl, cr, ct, cb));

    // The highlight is skipped only for a pressed shape without an outline. It is inset 2 px,
    // again cancelled by one pixel on connected left or top edges.
    if (outlined || ! pressed)
    {
        auto highlight = verticalGradient (highlightTop, y, highlightBottom, y + H);
        highlight.addColour (0.5, highlightMiddle);
        g.setGradientFill (highlight);
        g.fillPath (connectedShape (x + 2.0f - flag (cl), y + 2.0f - flag (ct), w - 4.0f + flag (cl),
                                    H - 4.0f + flag (ct), cs, cl, cr, ct, cb));
    }
}

void QXLookAndFeel::drawShadedPanel (juce::Graphics& g, float x, float y, float w, float h, const Colour& colour,
                                     bool outlined, float cs, bool cl, bool cr, bool ct, bool cb, bool shadedFace,
                                     float faceShadeHeight, bool lightBottom)
{
    // Same default as the lozenge: a negative size means half the smaller side.
    if (cs < 0.0f)
        cs = juce::jmin (w / 2.0f, h / 2.0f);

    const auto lab = LabColour::fromRGB (colour);
    const auto L = [&lab] (float offset) { return lab.toRGBBrightened (offset); };
    const auto faceTop = L (0.15f);
    const auto faceBottom = L (-0.15f);
    const auto bodyTop = L (0.3f);
    const auto bodyBottom = lightBottom ? L (0.3f) : L (-0.2f);
    const auto dark = L (-0.7f);

    // Here both the outline and the drop shadow use the darker L(-0.7), unlike the lozenge's
    // L(-0.5) outline.
    g.setColour (dark);

    if (outlined)
        g.fillPath (connectedShape (x, y, w, h, cs + 1.5f, cl, cr, ct, cb));
    else
        g.fillPath (connectedShape (x + 1.0f - flag (cl), y + 3.0f, w - 2.0f + flag (cl), h - 3.0f, cs, cl, cr, ct, cb));

    // With lightBottom the body's top and bottom shades are equal, so only the middle stop varies
    // the gradient.
    auto body = verticalGradient (bodyTop, y, bodyBottom, y + h);
    body.addColour (0.5, colour);
    g.setGradientFill (body);
    g.fillPath (connectedShape (x + 1.0f - flag (cl), y + 1.0f - flag (ct), w - 2.0f + flag (cl), h - 2.0f + flag (ct),
                                cs, cl, cr, ct, cb));

    const auto face = connectedShape (x + 2.0f - flag (cl), y + 2.0f - flag (ct), w - 4.0f + flag (cl),
                                      h - 4.0f + flag (ct), cs, cl, cr, ct, cb);

    // The face can be shaded in one of three ways. shadedFace runs a full gradient from lighter to
    // base to darker. A positive faceShadeHeight fades from lighter to the base colour over that
    // many pixels, after which the fill stays at the base colour. Otherwise the face is flat.
    if (shadedFace)
    {
        auto gradient = verticalGradient (faceTop, y, faceBottom, y + h);
        gradient.addColour (0.5, colour);
        g.setGradientFill (gradient);
    }
    else if (faceShadeHeight > 0.0f)
    {
        g.setGradientFill (verticalGradient (faceTop, y, colour, y + faceShadeHeight));
    }
    else
    {
        g.setColour (colour);
    }

    g.fillPath (face);

    // Adds a 1 px dark line along the bottom edge. It runs to the very edge on a connected side
    // and otherwise starts cs-1 inside. With cs=3, x=0 and w=50, it spans 2 to 48.
    if (outlined && ! cb)
    {
        const auto x0 = cl ? x : x + cs - 1.0f;
        const auto x1 = cr ? x + w : x + w - (cs - 1.0f);
        g.setColour (L (-0.8f));
        g.fillRect (x0, y + h - 1.0f, x1 - x0, 1.0f);
    }
}

void QXLookAndFeel::drawGradientPanel (juce::Graphics& g, float x, float y, float w, float h, const Colour& colour,
                                       float minimumSize, float cs, bool, bool, bool, bool, bool, float gradientDepth)
{
    // Written as a negated conjunction, so a size equal to minimumSize, or a NaN, draws nothing.
    if (! (w > minimumSize && h > minimumSize))
        return;

    if (cs < 0.0f)
        cs = juce::jmin (w / 2.0f, h / 2.0f);

    Path path;
    makeRoundedPath (path, x, y, w, h, cs, true, true, true, true);

    if (gradientDepth > 0.0f)
    {
        // The top colour is the base colour raised by 0.25 in Lab lightness. Below y +
        // gradientDepth the fill is the plain base colour.
        const auto light = LabColour::fromRGB (colour).withLightnessOffset (0.25f).toRGB();
        auto gradient = verticalGradient (light, y, colour, y + gradientDepth);

        for (auto p : { 0.25f, 0.5f, 0.75f })
            gradient.addColour (p, light.interpolatedWith (colour, 1.0f - std::pow (1.0f - p, 1.5f)));

        g.setGradientFill (gradient);
    }
    else
    {
        g.setColour (colour);
    }

    g.fillPath (path);
}

//==============================================================================
void QXLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                   bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                   bool isMouseDown)
{
    // These colours are written onto the scrollbar itself on every paint. Any colour set on it
    // elsewhere is replaced before V2 draws it.
    scrollbar.setColour (juce::ScrollBar::thumbColourId, Colour (0x66ffffff));
    scrollbar.setColour (juce::ScrollBar::trackColourId, Colour (0x66000000));
    LookAndFeel_V2::drawScrollbar (g, scrollbar, x, y, width, height, isScrollbarVertical, thumbStartPosition,
                                   thumbSize, isMouseOver, isMouseDown);
}

void QXLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Every button background is outlined with a 3 px corner radius.
    drawButtonBackgroundShape (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                               true, 3.0f);
}

void QXLookAndFeel::drawButtonBackgroundShape (juce::Graphics& g, juce::Button& button, const Colour& colour,
                                               bool highlighted, bool pressed, bool outlined, float cornerSize)
{
    // The pressed state is deliberately passed as false here, so no contrast is applied to the
    // colour. The press is shown instead by the lozenge's pressed shading below.
    auto base = buttonBaseColour (colour, button.hasKeyboardFocus (true), highlighted, false);

    if (! button.isEnabled())
        base = base.withMultipliedAlpha (0.5f);

    // The shape covers the button's whole local bounds. The connected-edge flags come from the
    // button so grouped buttons join without rounded seams.
    drawButtonShape (g, 0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), base, outlined, cornerSize,
                     button.isConnectedOnLeft(), button.isConnectedOnRight(), button.isConnectedOnTop(),
                     button.isConnectedOnBottom(), pressed);
}

void QXLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                        const juce::String& filename, juce::Image* icon,
                                        const juce::String& fileSizeDescription,
                                        const juce::String& fileTimeDescription, bool isDirectory,
                                        bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    const auto shownName = getDisplayedFileName (filename);
    // Colours are looked up on the list component when it is one, so per-list overrides apply.
    // Otherwise the look-and-feel's own colours are used.
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto listColour = [this, listComponent] (int colourId)
    { return listComponent != nullptr ? listComponent->findColour (colourId) : findColour (colourId); };

    if (isItemSelected)
        g.fillAll (listColour (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // Width of the icon column. Icons are drawn 2 px inside it and only ever shrunk to fit, never
    // enlarged.
    constexpr int x = 32;
    g.setColour (juce::Colours::black);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, 2, 2, x - 4, height - 4, placement, false);
    else if (auto* drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawable->drawWithin (g, { 2.0f, 2.0f, x - 4.0f, (float) height - 4.0f }, placement, 1.0f);

    g.setColour (listColour (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont ((float) height * 0.7f);

    // Size and date columns appear only for files in rows wider than 450 px. For width 600, the
    // name runs from 32 to 420, the size from 420 to 472 and the date from 480 to 592, with 8 px
    // gaps.
    if (width > 450 && ! isDirectory)
    {
        const auto sizeX = juce::roundToInt ((float) width * 0.7f);
        const auto dateX = juce::roundToInt ((float) width * 0.8f);

        g.drawFittedText (shownName, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);

        g.setFont ((float) height * 0.5f);
        g.setColour (Colour (0xff555555));
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                          juce::Justification::centredRight, 1);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - dateX - 8, height,
                          juce::Justification::centredRight, 1);
    }
    else if (width - x > 5)
    {
        g.drawFittedText (shownName, x, 0, width - x, height, juce::Justification::centredLeft, 1);
    }
}

void QXLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // A one-pixel border in the menu text colour at 60% alpha frames the menu.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void QXLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                           juce::MenuBarComponent& menuBar)
{
    const Colour colour (0xffd3d3d3);

    if (menuBar.isEnabled())
        drawButtonShape (g, 0.0f, 0.0f, (float) width, (float) height, colour, true, 3.0f, true, true, true, true, false);
    else
        g.fillAll (colour);
}

void QXLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                  int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // An enabled, focused box is drawn 1 px inside its bounds on every side.
    const auto inset = (box.isEnabled() && box.hasKeyboardFocus (false)) ? 1.0f : 0.0f;
    drawComboBoxShapes (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box, inset, true);
}

void QXLookAndFeel::drawComboBoxShapes (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                        int buttonY, int buttonW, int buttonH, juce::ComboBox& box, float f,
                                        bool outlined)
{
    // The text area ends at width - buttonW and is marked connected on the right. Its right
    // corners are therefore square where it meets the button.
    drawButtonShape (g, f, f, (float) (width - buttonW) - f, (float) height - 2.0f * f,
                     box.findColour (juce::ComboBox::backgroundColourId), outlined, 3.0f, false, true, false, false,
                     isButtonDown);

    // This repeats buttonBaseColour's focus and pressed rules but has no highlight case. Unlike
    // the text area, the button part is dimmed to half alpha when disabled.
    auto buttonColour = box.findColour (juce::ComboBox::buttonColourId)
                            .withMultipliedSaturation (box.hasKeyboardFocus (true) ? 1.3f : 0.9f);

    if (isButtonDown)
        buttonColour = buttonColour.contrasting (0.2f);

    if (! box.isEnabled())
        buttonColour = buttonColour.withMultipliedAlpha (0.5f);

    // The button part is marked connected on the left, so its left corners are square and its body
    // extends one pixel left to meet the text area.
    drawButtonShape (g, (float) buttonX, (float) buttonY + f, (float) buttonW - f, (float) buttonH - 2.0f * f,
                     buttonColour, outlined, 3.0f, true, false, false, false, isButtonDown);

    if (box.isEnabled())
    {
        const auto bx = (float) buttonX;
        const auto by = (float) buttonY;
        const auto bw = (float) buttonW;
        const auto bh = (float) buttonH;
        Path arrow;
        // A downward-pointing triangle, with its tip at 60% of the button height and its base at
        // 40%, spanning 30% to 70% of the width.
        arrow.addTriangle (bx + 0.5f * bw, by + 0.6f * bh, bx + 0.7f * bw, by + 0.4f * bh, bx + 0.3f * bw, by + 0.4f * bh);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

void QXLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                      juce::Slider& slider)
{
    // Integer halving before subtracting 3. For example, 50x40 gives r=17, which draws the full
    // knob, while 30x30 gives r=12, which falls to the small ring style.
    const auto r = (float) (juce::jmin (height / 2, width / 2) - 3);
    const auto cx = (float) x + 0.5f * (float) width;
    const auto cy = (float) y + 0.5f * (float) height;
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // Hover or drag only changes the small ring's alpha. The large knob ignores it.
    const bool over = slider.isMouseOverOrDragging() && slider.isEnabled();
    const auto top = (float) y;
    const auto bottom = (float) (y + height);

    if (r > 12.0f)
    {
        g.setGradientFill (verticalGradient (Colour (0xffffffff), top, Colour (0xffe6e6e6), bottom));
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);

        g.setGradientFill (verticalGradient (Colour (0xffe6e6e6), top, Colour (0xffbfbfbf), bottom));
        g.fillEllipse (cx - r + 2.0f, cy - r + 2.0f, 2.0f * r - 4.0f, 2.0f * r - 4.0f);

        g.setColour (juce::Colours::black);
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);

        g.setColour (Colour (0x80000000));

        // Draws 17 ticks (i from 0 to 16) evenly spaced from the start angle to the end angle.
        // Each is a 3 px segment just outside the rim, drawn pointing up and then rotated about
        // the centre.
        for (int i = 0; i <= 16; ++i)
        {
            Path tick;
            tick.addLineSegment ({ 0.0f, -r - 3.0f, 0.0f, -r }, 1.5f);
            const auto tickAngle = rotaryStartAngle + (float) i * (rotaryEndAngle - rotaryStartAngle) / 16.0f;
            g.fillPath (tick, juce::AffineTransform::rotation (tickAngle).translated (cx, cy));
        }

        Path pointer;
        // The pointer runs from the rim inward to 60% of the radius and is 4 px thick.
        pointer.addLineSegment ({ 0.0f, -r, 0.0f, -0.6f * r }, 4.0f);
        g.setColour (juce::Colours::black);
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
        return;
    }

    Path ring;
    ring.addEllipse (-0.8f * r, -0.8f * r, 1.6f * r, 1.6f * r);
    // Stroking the ring into itself replaces the circle with the outline of a band 0.2r wide. The
    // needle from the centre to the rim is added afterwards, and both turn together.
    juce::PathStrokeType (0.2f * r, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (ring, ring);
    ring.addLineSegment ({ 0.0f, 0.0f, 0.0f, -r }, 0.4f * r);

    if (slider.isEnabled())
        g.setColour (Colour (0xff0000ff).withAlpha (over ? 0.5f : 0.35f));
    else
        g.setColour (Colour (0x80808080));

    g.fillPath (ring, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

// Integer division: a depth of 30 gives an overlap of 11 px.
int QXLookAndFeel::getTabButtonOverlap (int tabDepth) { return 1 + tabDepth / 3; }

void QXLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const bool front = button.isFrontTab();
    auto colour = button.getTabBackgroundColour();

    if (! front)
        colour = colour.darker (0.1f);

    const auto o = (int) button.getTabbedButtonBar().getOrientation();
    auto x0 = 4.0f, y0 = 4.0f;
    auto w1 = (float) button.getWidth() - 8.0f;
    auto h1 = (float) button.getHeight() - 8.0f;

    // Back tabs lose 3 px on the edge away from the content. For tabs at the top, the top moves
    // down from 4 to 7 while the bottom stays at height - 4.
    if (! front)
    {
        switch (o)
        {
            case juce::TabbedButtonBar::TabsAtTop:    y0 = 7.0f; h1 -= 3.0f; break;
            case juce::TabbedButtonBar::TabsAtBottom: h1 -= 3.0f; break;
            case juce::TabbedButtonBar::TabsAtLeft:   x0 = 7.0f; w1 -= 3.0f; break;
            case juce::TabbedButtonBar::TabsAtRight:  w1 -= 3.0f; break;
            default: break;
        }
    }

    const bool vertical = o == juce::TabbedButtonBar::TabsAtLeft || o == juce::TabbedButtonBar::TabsAtRight;
    // For tabs at the top, the panel is pushed 10 px past the button's bottom edge. The side
    // facing the content then shows no rounded corners or bottom line. The face is top-shaded over
    // 10 px.
    drawPanelShape (g, x0 + 4.0f - (o == juce::TabbedButtonBar::TabsAtRight ? 10.0f : 0.0f),
                    y0 - (o == juce::TabbedButtonBar::TabsAtBottom ? 10.0f : 0.0f),
                    w1 - 8.0f + (vertical ? 10.0f : 0.0f), h1 + (vertical ? 0.0f : 10.0f), colour, true, 3.0f, false,
                    false, false, false, false, 10.0f, false);

    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

void QXLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getTextArea().toFloat();
    auto length = area.getWidth();
    auto depth = area.getHeight();
    auto& bar = button.getTabbedButtonBar();

    // length is measured along the tab and depth across it. Side bars swap them because their text
    // is drawn rotated.
    if (bar.isVertical())
        std::swap (length, depth);

    juce::Font font (depth * 0.6f);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform transform;

    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Left tabs rotate text a quarter turn anticlockwise about the area's bottom-left
            // corner, so it reads upward. Right tabs rotate clockwise about the top-right corner
            // and read downward.
            transform = transform.rotated (-0.5f * pi).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (0.5f * pi).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (area.getX(), area.getY());
            break;
    }

    Colour colour;

    // The front-tab colour is used only when the button or this look-and-feel has set it.
    // Otherwise the tab-text colour is tried, and failing that a colour contrasting with the tab
    // background.
    if (button.isFrontTab() && (button.isColourSpecified (juce::TabbedButtonBar::frontTextColourId)
                                || isColourSpecified (juce::TabbedButtonBar::frontTextColourId)))
        colour = findColour (juce::TabbedButtonBar::frontTextColourId);
    else if (button.isColourSpecified (juce::TabbedButtonBar::tabTextColourId)
             || isColourSpecified (juce::TabbedButtonBar::tabTextColourId))
        colour = findColour (juce::TabbedButtonBar::tabTextColourId);
    else
        colour = button.getTabBackgroundColour().contrasting();

    // Enabled tabs show text at 0.8 alpha, or full alpha under the mouse or while pressed.
    // Disabled tabs show it at 0.3.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 1.0f : 0.8f) : 0.3f;
    // Matches the 3 px that drawTabButton removes from the top of back tabs, keeping their text
    // centred on the smaller panel.
    const int yOffset = (! button.isFrontTab() && bar.getOrientation() == juce::TabbedButtonBar::TabsAtTop) ? 3 : 0;

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (font);
    g.addTransform (transform);
    g.drawFittedText (button.getButtonText().trim(), 0, yOffset, (int) length, (int) depth,
                      juce::Justification::centred, juce::jmax (1, ((int) depth) / 12));
}

void QXLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    const auto alpha = bar.isEnabled() ? 0.2f : 0.1f;
    const auto shadow = juce::Colours::black.withAlpha (alpha);
    const auto clear = juce::Colours::transparentBlack;
    const auto fw = (float) w;
    const auto fh = (float) h;

    ColourGradient gradient;
    juce::Rectangle<int> shadowArea, line;

    // Each case places a shadow that fades out over the 20% of the bar's depth next to the
    // content, plus a one-pixel line on that inner edge. For tabs at the top with h=30, the shadow
    // covers rows 24 to 30 before the 2 px expansion.
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            gradient = ColourGradient (shadow, fw, 0.0f, clear, 0.8f * fw, 0.0f, false);
            shadowArea = { (int) (0.8f * fw), 0, w - (int) (0.8f * fw), h };
            line = { w - 1, 0, 1, h };
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            gradient = ColourGradient (shadow, 0.0f, 0.0f, clear, 0.2f * fw, 0.0f, false);
            shadowArea = { 0, 0, (int) (0.2f * fw), h };
            line = { 0, 0, 1, h };
            break;
        case juce::TabbedButtonBar::TabsAtBottom:
            gradient = ColourGradient (shadow, 0.0f, 0.0f, clear, 0.0f, 0.2f * fh, false);
            shadowArea = { 0, 0, w, (int) (0.2f * fh) };
            line = { 0, 0, w, 1 };
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        default:
            gradient = ColourGradient (shadow, 0.0f, fh, clear, 0.0f, 0.8f * fh, false);
            shadowArea = { 0, (int) (0.8f * fh), w, h - (int) (0.8f * fh) };
            line = { 0, h - 1, w, 1 };
            break;
    }

    g.setGradientFill (gradient);
    // The 2 px expansion lets the shadow spill past the nominal area. The gradient keeps its end
    // colours beyond its endpoints.
    g.fillRect (shadowArea.expanded (2));
    g.setColour (Colour (0x80000000));
    g.fillRect (line);
}

void QXLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool isVerticalBar,
                                                     bool isMouseOver, bool isMouseDragging)
{
    auto alpha = 0.8f;

    // Hover or drag fills the whole bar with a solid colour and draws the dots fully opaque
    // instead of at 0.8.
    if (isMouseOver || isMouseDragging)
    {
        g.fillAll (Colour (0xff0000ff));
        alpha = 1.0f;
    }

    // The dot radius is at least 3. For an 8x200 bar it is 0.4 * 8 = 3.2.
    const auto r = juce::jmax (3.0f, 0.4f * (float) juce::jmin (w, h));
    const auto cx = (float) w / 2.0f;
    const auto cy = (float) h / 2.0f;

    // Three dots are spaced 10 px apart along the bar's length, centred on the bar.
    for (auto offset : { -10.0f, 0.0f, 10.0f })
    {
        const auto dx = isVerticalBar ? cx : cx + offset;
        const auto dy = isVerticalBar ? cy + offset : cy;
        // A radial gradient centred slightly right of and below each dot's centre, whose radius
        // reaches about 5r above it. Each dot reads as a lit bead.
        g.setGradientFill (ColourGradient (juce::Colours::white.withAlpha (alpha), dx + 0.1f * r, dy + r,
                                           juce::Colours::black.withAlpha (alpha), dx, dy - 4.0f * r, true));
        g.fillEllipse (dx - r, dy - r, 2.0f * r, 2.0f * r);
    }
}
} // namespace QxLib
