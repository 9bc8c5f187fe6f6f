/*
 * Edits an Envelope with the mouse and paints it. Values and pixels are converted through optional
 * Mapping functions and the border: xToProportion and yToProportion on the way to pixels,
 * proportionToX and proportionToY back, with y flipped so 1 is at the top. A press on a point
 * drags it, or with right button or ctrl removes it; a press elsewhere adds and drags a point, or
 * opens a menu to reset, reverse or fill the envelope with a tempo-based pattern. User edits are
 * announced with sendChangeMessage, and paint compares against neutralEnvelope to badge or hide an
 * unchanged curve.
 */
#include "extras/EnvelopeComponent.h"

#include "gui/LabColour.h"

#include <cmath>

namespace QxLib
{
namespace
{
// The tables run in parallel: item sawtoothFirstId + i or triangleFirstId + i means fractions[i]
// with label fractionTexts[i], and numFractions must match both lengths.
const juce::String fractionTexts[] { "1/1", "1/2", "1/3", "1/4", "1/8", "1/12", "1/16" };
const double fractions[] { 1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 8.0, 1.0 / 12.0, 1.0 / 16.0 };
constexpr int numFractions = 7;
// The ranges 10 to 16 and 20 to 26 stay clear of the reset and reverse items 1 and 2.
constexpr int sawtoothFirstId = 10;
constexpr int triangleFirstId = 20;

double apply (const EnvelopeComponent::Mapping& mapping, double value)
{
    // An empty Mapping acts as the identity.
    return mapping ? mapping (value) : value;
}

juce::String defaultValueText (double value)
{
    return juce::String (value, 3);
}

/** The colour with its alpha multiplied, rounded to the nearest integer (halves to even). */
juce::Colour withScaledAlpha (juce::Colour colour, double factor)
{
    // Example: alpha 255 times 0.4 gives 102; times 0.7 gives 178.5, which becomes 178.
    const auto alpha = std::nearbyint ((double) colour.getAlpha() * factor);
    return colour.withAlpha ((juce::uint8) juce::jlimit (0.0, 255.0, alpha));
}

juce::Colour complementOf (juce::Colour colour)
{
    // The hue turns by half a circle and wraps back into 0..1; 0.8 becomes 0.3.
    auto hue = colour.getHue() + 0.5f;

    if (hue >= 1.0f)
        hue -= 1.0f;

    return juce::Colour (hue, colour.getSaturation(), colour.getBrightness(), colour.getAlpha());
}

void fillStartTriangle (juce::Graphics& g, float px, float py, float s)
{
    juce::Path p;
    // The start point's triangle points right, its tip s pixels right of the point; the end
    // point's below points left.
    p.addTriangle (px - s, py - s, px + s, py, px - s, py + s);
    g.fillPath (p);
}

void fillEndTriangle (juce::Graphics& g, float px, float py, float s)
{
    juce::Path p;
    p.addTriangle (px + s, py - s, px - s, py, px + s, py + s);
    g.fillPath (p);
}

void fillCircle (juce::Graphics& g, float px, float py, float diameter)
{
    g.fillEllipse (px - diameter * 0.5f, py - diameter * 0.5f, diameter, diameter);
}
} // namespace

EnvelopeComponent::EnvelopeComponent()
    : yValueToText (defaultValueText),
      xValueToText (defaultValueText)
{
}

EnvelopeComponent::~EnvelopeComponent() = default;

void EnvelopeComponent::setShowValueReadout (bool shouldShow)
{
    showValueReadout = shouldShow;
    repaint();
}

void EnvelopeComponent::setValueToText (ValueToText xText, ValueToText yText)
{
    xValueToText = std::move (xText);
    yValueToText = std::move (yText);
    repaint();
}

void EnvelopeComponent::setBorder (int newBorder)
{
    border = newBorder;
    repaint();
}

void EnvelopeComponent::setCurveColour (juce::Colour colour)
{
    curveColour = colour;
    repaint();
}

void EnvelopeComponent::setDrawOnlyWhenChanged (bool shouldDrawOnlyWhenChanged)
{
    drawOnlyWhenChanged = shouldDrawOnlyWhenChanged;
    repaint();
}

void EnvelopeComponent::setFilled (bool shouldBeFilled)
{
    filled = shouldBeFilled;
    repaint();
}

void EnvelopeComponent::setTempo (double bpm, int numerator, int denominator)
{
    // Stored only, with no repaint: the numbers take effect when a pattern is next applied.
    tempoBpm = bpm;
    timeSigNumerator = numerator;
    timeSigDenominator = denominator;
}

void EnvelopeComponent::setMappings (Mapping xToProportionFn, Mapping yToProportionFn, Mapping proportionToXFn,
                                     Mapping proportionToYFn)
{
    xToProportion = std::move (xToProportionFn);
    yToProportion = std::move (yToProportionFn);
    proportionToX = std::move (proportionToXFn);
    proportionToY = std::move (proportionToYFn);
    repaint();
}

float EnvelopeComponent::valueToPixelX (double x) const
{
    // Example: width 200 with border 10 leaves 180 pixels, so a proportion 0.5 lands at pixel 100.
    const double w = getWidth() - 2 * border;
    return (float) (w * apply (xToProportion, x) + border);
}

float EnvelopeComponent::valueToPixelY (double y) const
{
    const double h = getHeight() - 2 * border;
    // y is flipped: proportion 1 sits on the top border, 0 on the bottom border.
    return (float) (h * (1.0 - apply (yToProportion, y)) + border);
}

double EnvelopeComponent::pixelToValueX (double px) const
{
    const double w = getWidth() - 2 * border;
    // Pixels in the border give proportions below 0 or above 1; the envelope clamps the resulting
    // values when it stores them.
    return apply (proportionToX, (px - border) / w);
}

double EnvelopeComponent::pixelToValueY (double py) const
{
    const double h = getHeight() - 2 * border;
    return apply (proportionToY, 1.0 - (py - border) / h);
}

int EnvelopeComponent::findPointAt (int px, int py) const
{
    // The hit radius is 6 pixels as a fraction of the whole width or height, for example 6 / 300 =
    // 0.02 on a 300-pixel width.
    const auto radiusX = 6.0f / (float) getWidth();
    const auto radiusY = 6.0f / (float) getHeight();
    return envelope.findPointNear (pixelToValueX (px), pixelToValueY (py), radiusX, radiusY);
}

juce::String EnvelopeComponent::formatX (double value) const
{
    return xValueToText (value);
}

void EnvelopeComponent::mouseEnter (const juce::MouseEvent& e)
{
    mouseInside = true;
    mouseX = e.getPosition().x;
    mouseY = e.getPosition().y;
    hoveredPointId = findPointAt (mouseX, mouseY);
    repaint();
}

void EnvelopeComponent::mouseMove (const juce::MouseEvent& e)
{
    mouseX = e.getPosition().x;
    mouseY = e.getPosition().y;
    hoveredPointId = findPointAt (mouseX, mouseY);

    // Repaints only after mouseEnter has marked the mouse inside.
    if (mouseInside)
        repaint();
}

void EnvelopeComponent::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    hoveredPointId = -1;
    draggedPointId = -1;
    repaint();
}

void EnvelopeComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const int hit = findPointAt (position.x, position.y);
    // Right button, or any button with ctrl, is the menu gesture: it removes a point under the
    // mouse or opens the menu elsewhere.
    const bool menuClick = e.mods.isRightButtonDown() || e.mods.isCtrlDown();

    if (hit != -1)
    {
        if (menuClick)
        {
            // Removing a pinned point leaves the envelope unchanged, but the repaint and change
            // message still follow.
            envelope.removePoint (hit);
            repaint();
            sendChangeMessage();
        }
        else
        {
            // The drag is held by id, so the point stays grabbed while movePoint re-sorts the
            // list.
            draggedPointId = hit;
            repaint();
        }

        return;
    }

    const int downX = juce::roundToInt (e.mouseDownPosition.x);
    const int downY = juce::roundToInt (e.mouseDownPosition.y);

    if (! menuClick)
    {
        // A plain press on empty space adds a point and grabs it, so one gesture places and drags
        // it; its change message comes with the drag or the release.
        draggedPointId = envelope.addPoint (pixelToValueX (downX), pixelToValueY (downY));
        repaint();
        return;
    }

    // The menu answers asynchronously, so the component may be gone; SafePointer then skips the
    // callback. The press's y travels with it to set the pattern level.
    juce::Component::SafePointer<EnvelopeComponent> safeThis (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options(),
                                [safeThis, downY] (int result)
                                {
                                    if (auto* component = safeThis.getComponent())
                                        component->menuItemChosen (result, downY);
                                });
}

void EnvelopeComponent::mouseDrag (const juce::MouseEvent& e)
{
    // The mouse is clamped to the component, so dragging outside stores an edge value.
    mouseX = juce::jlimit (0, getWidth(), e.getPosition().x);
    mouseY = juce::jlimit (0, getHeight(), e.getPosition().y);
    hoveredPointId = findPointAt (mouseX, mouseY);

    if (draggedPointId != -1)
    {
        // Each step sends a change message so listeners follow the drag live; mouseUp sends one
        // more.
        envelope.movePoint (pixelToValueX (mouseX), pixelToValueY (mouseY), draggedPointId);
        sendChangeMessage();
    }

    if (mouseInside || draggedPointId != -1)
        repaint();
}

void EnvelopeComponent::mouseUp (const juce::MouseEvent&)
{
    if (draggedPointId != -1)
        sendChangeMessage();

    draggedPointId = -1;
    repaint();
}

juce::PopupMenu EnvelopeComponent::createMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "reset " + name);
    menu.addItem (2, "reverse " + name);

    if (patternMenuEnabled)
    {
        juce::PopupMenu sawtooth, triangle;

        for (int i = 0; i < numFractions; ++i)
        {
            sawtooth.addItem (sawtoothFirstId + i, fractionTexts[i]);
            triangle.addItem (triangleFirstId + i, fractionTexts[i]);
        }

        menu.addSubMenu ("sawtooth", sawtooth);
        menu.addSubMenu ("triangle", triangle);
    }

    return menu;
}

void EnvelopeComponent::menuItemChosen (int itemId, int menuY)
{
    // Item 1 copies the neutral envelope over this one, ids included; item 2 mirrors it in time;
    // items 10 to 16 or 20 to 26 pick a pattern; any other result, such as 0 when the menu is
    // dismissed, does nothing.
    if (itemId == 1)
    {
        envelope.copyFrom (neutralEnvelope);
        repaint();
        sendChangeMessage();
    }
    else if (itemId == 2)
    {
        envelope.reverse();
        repaint();
        sendChangeMessage();
    }
    else if (itemId >= sawtoothFirstId && itemId < sawtoothFirstId + numFractions)
    {
        applyPattern (false, fractions[itemId - sawtoothFirstId], menuY);
    }
    else if (itemId >= triangleFirstId && itemId < triangleFirstId + numFractions)
    {
        applyPattern (true, fractions[itemId - triangleFirstId], menuY);
    }
}

void EnvelopeComponent::applyPattern (bool triangle, double fraction, int menuY)
{
    // Tempo, both signature numbers and the length must all be positive, or the envelope is left
    // as it is.
    if (! (tempoBpm > 0.0 && timeSigNumerator > 0 && timeSigDenominator > 0 && lengthSeconds > 0.0f))
        return;

    // Example: 120 bpm and fraction 1/4 give 60 / 120 * 4 * 0.25 = 0.5 seconds per period.
    const double period = 60.0 / tempoBpm * 4.0 * fraction;
    const double length = lengthSeconds;
    // The level the pattern falls to is the value at the y where the menu was opened.
    const double v = pixelToValueY (menuY);

    // Readers on other threads see the old curve or the whole new one, never a half-built one.
    const ScopedLockOfTwo sl (envelope.getLock(), neutralEnvelope.getLock());
    // The lock is re-entrant, so copyFrom and addPoint take it again inside this scope without
    // blocking.
    envelope.copyFrom (neutralEnvelope);

    auto addIfInside = [this] (double u, double y)
    {
        // Positions on or beyond 0 and 1 are skipped, leaving the ends to the points already
        // there.
        if (0.0 < u && u < 1.0)
            envelope.addPoint ((float) u, y);
    };

    // Example: length 2, period 0.5, sawtooth: t 0 adds v at 0.24995; t 0.5 adds 1.0 at 0.25 and v
    // at 0.49995; and so on, so each period jumps to 1 and ramps down to v.
    for (double t = 0.0; t < length;)
    {
        // At t 0 no 1.0 point is added; the first period starts from whatever the neutral copy
        // holds at x 0.
        if (t != 0.0)
            envelope.addPoint ((float) (t / length), 1.0);

        const double next = t + period;

        // A triangle reaches v mid-period; a sawtooth reaches it 0.0001 seconds before the next
        // period, so the fall to v and the next jump to 1 stay at different x.
        if (triangle)
            addIfInside ((t + period / 2.0) / length, v);
        else
            addIfInside ((next - 0.0001) / length, v);

        if (! (next > t))
            break; // a period too small to advance the time any further

        t = next;
    }

    // The end point takes the pattern level as well, so the curve ends at v.
    envelope.setEndValue (v);
    repaint();
    sendChangeMessage();
}

void EnvelopeComponent::paint (juce::Graphics& g)
{
    // Compared before this envelope's lock is taken: the comparison takes both envelopes' locks
    // in its own order.
    const bool unchanged = envelope.equals (neutralEnvelope);
    const juce::ScopedLock sl (envelope.getLock());

    // With drawOnlyWhenChanged an unchanged curve is not drawn at all, and a changed one is drawn
    // at half opacity.
    if (unchanged && drawOnlyWhenChanged)
        return;

    if (drawOnlyWhenChanged)
        g.beginTransparencyLayer (0.5f);

    const int numPoints = envelope.getNumPoints();

    if (numPoints > 0)
        paintCurve (g, numPoints);

    if (showValueReadout && mouseInside)
        paintReadout (g);

    // Half-opacity mode never shows the badge.
    if (drawOnlyWhenChanged)
    {
        g.endTransparencyLayer();
        return;
    }

    if (unchanged)
        paintNeutralBadge (g);
}

void EnvelopeComponent::paintCurve (juce::Graphics& g, int numPoints)
{
    const auto mainColour = curveColour;
    // The shadow is the curve colour moved 30% toward its contrasting text colour; drawn thicker
    // under the line and handles, it outlines them.
    const auto shadowColour = mainColour.interpolatedWith (getContrastingTextColour (mainColour), 0.3f);
    const auto complementColour = complementOf (mainColour);

    const int w = getWidth() - 2 * border;
    const int h = getHeight() - 2 * border;

    auto pixelOf = [this] (const EnvelopePoint& p) { return juce::Point<float> (valueToPixelX (p.x), valueToPixelY (p.y)); };

    auto joinPoints = [&] (float thickness)
    {
        for (int i = 0; i + 1 < numPoints; ++i)
        {
            const auto a = pixelOf (*envelope.getPointAt (i));
            const auto b = pixelOf (*envelope.getPointAt (i + 1));
            g.drawLine (a.x, a.y, b.x, b.y, thickness);
        }
    };

    if (filled)
    {
        g.setColour (withScaledAlpha (mainColour, 0.4));
        const auto bottom = (float) (getHeight() - border);

        // One vertical line per pixel column runs from the curve to the bottom border, sampling
        // getValueAt at i / w, a proportion of the bordered width not passed through the mappings;
        // w 180 samples 0, 1/180, up to 179/180.
        for (int i = 0; i < w; ++i)
        {
            const double v = envelope.getValueAt ((double) i / (double) w);
            const auto x = (float) (border + i);
            g.drawLine (x, (float) (getHeight() - border - h * v), x, bottom);
        }
    }
    else if (numPoints > 1)
    {
        g.setColour (shadowColour);
        joinPoints (3.5f);
    }

    auto drawHandles = [&] (float triangleSize, float hoveredTriangleSize, float diameter, float hoveredDiameter,
                            bool useComplement)
    {
        for (int i = 0; i < numPoints; ++i)
        {
            const auto& p = *envelope.getPointAt (i);
            const bool hovered = p.id == hoveredPointId;
            const auto pixel = pixelOf (p);

            // The first pass draws every handle larger in the shadow colour; the second draws them
            // smaller in the main colour, the hovered one enlarged and in the complementary
            // colour.
            if (useComplement)
                g.setColour (hovered ? complementColour : mainColour);

            if (p.isStart)
                fillStartTriangle (g, pixel.x, pixel.y, hovered ? hoveredTriangleSize : triangleSize);
            else if (p.isEnd)
                fillEndTriangle (g, pixel.x, pixel.y, hovered ? hoveredTriangleSize : triangleSize);
            else
                fillCircle (g, pixel.x, pixel.y, hovered ? hoveredDiameter : diameter);
        }
    };

    g.setColour (shadowColour);
    drawHandles (5.0f, 6.5f, 8.0f, 11.0f, false);

    if (! filled && numPoints > 1)
    {
        g.setColour (mainColour);
        joinPoints (2.5f);
    }

    drawHandles (4.5f, 6.0f, 7.0f, 10.0f, true);
}

void EnvelopeComponent::paintReadout (juce::Graphics& g)
{
    // The 120x18 box sits 20 right and 30 below the mouse, moving to 140 left or 48 above when it
    // would cross the right or bottom edge; if moving left would cross x 0, it starts at x 1.
    int dx = mouseX + 140 <= getWidth() ? 20 : -140;

    if (mouseX + dx < 0)
        dx = 1 - mouseX;

    const int dy = mouseY + 48 <= getHeight() ? 30 : -48;
    const juce::Rectangle<int> box (mouseX + dx, mouseY + dy, 120, 18);

    g.setColour (juce::Colours::black);
    g.drawRect (box.getX() - 1, box.getY() - 1, 122, 20, 1);
    g.setColour (juce::Colour (0x80ffffff));
    g.fillRect (box);

    juce::String text;

    // While dragging, the point's stored values are shown, after clamping, not the raw mouse
    // position.
    if (draggedPointId != -1)
    {
        if (const auto* p = envelope.getPoint (draggedPointId))
        {
            text = formatX (p->x);
            text << " " << yValueToText (p->y);
        }
    }
    else
    {
        text = formatX (pixelToValueX (mouseX));
        text << " " << yValueToText (pixelToValueY (mouseY));
    }

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("DejaVu Sans", 14.4f, juce::Font::plain));
    g.drawText (text, box, juce::Justification::centred, false);
}

void EnvelopeComponent::paintNeutralBadge (juce::Graphics& g)
{
    // The badge sits at the bottom right, 65 - border wide, with its top 17 pixels above the
    // bottom border.
    const juce::Rectangle<float> badge ((float) (getWidth() - 70), (float) (getHeight() - border - 17),
                                        (float) (65 - border), 12.0f);
    g.setColour (withScaledAlpha (curveColour, 0.7));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("DejaVu Sans", 10.0f, juce::Font::plain));
    g.drawText ("neutral", badge, juce::Justification::centred, false);
}
} // namespace QxLib
