/*
 * Keeps the owned cues laid out over the visible range, lets the user drag them, and paints fades
 * between pairs of cues. Cues catch no clicks themselves. This layer's hitTest accepts only points
 * on draggable cues, and mouseDown picks the cue and remembers the grab offset. mouseDrag then
 * moves the cue through setPosition, whose posted command returns here as a relayout. Zooming and
 * resizing run resized, which maps each position to a pixel through the view model. Fades are
 * painted as stepped level curves clipped to the visible width and repeated in every lane.
 */
#include "extras/CuePointsAndFadesContainer.h"

#include <cmath>

namespace QxLib
{
namespace
{
// Fade curves get one vertex per 4 pixels.
constexpr int fadeStepPixels = 4;
// Cues whose pixel falls outside the view are moved this far beyond the left edge, so they are
// neither seen nor grabbed.
constexpr int parkingDistance = 100;

/** The share a of the equal-power pair at the level v (0..1). */
float equalPowerShare (float v)
{
    // At v = 0.5 the share is 0.5; at 0 and 1 it is 0 and 1.
    const float s = std::sqrt (v);
    return s / (s + std::sqrt (1.0f - v));
}

float shapeLevel (int curve, float v)
{
    v = juce::jlimit (0.0f, 1.0f, v);

    // Curve 2 rises from 0 at v = 0 to 1 at v = 1 and passes 0.5 * 1.414 = 0.707 at 0.5. Curve 3
    // runs from 1 down to 0 and also passes 0.707 at 0.5.
    if (curve == 2)
        return equalPowerShare (v) * CuePointsAndFadesContainer::fadeCurveNormalisation (v);

    if (curve == 3)
        return (1.0f - equalPowerShare (v)) * CuePointsAndFadesContainer::fadeCurveNormalisation (v);

    return v;
}

// Truncating after adding 0.5 rounds half up for the non-negative y values paintFade passes.
float roundHalfUp (float y) { return (float) (int) (y + 0.5f); }
} // namespace

CuePointsAndFadesContainer::CuePointsAndFadesContainer() = default;

CuePointsAndFadesContainer::~CuePointsAndFadesContainer()
{
    // Deleting the owned cues here removes them while this component is still fully alive.
    fades.clear();
    cuePoints.clear();
    draggedCue = nullptr;
}

int CuePointsAndFadesContainer::addCuePoint (std::unique_ptr<CuePoint> cue)
{
    if (cue == nullptr)
        return -1;

    // Presses go to this layer instead, which does the hit testing and dragging for all cues.
    cue->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*cue);
    cuePoints.add (cue.release());
    // Laying out immediately places the new cue at its position.
    resized();
    repaint();
    return cuePoints.size() - 1;
}

void CuePointsAndFadesContainer::addFade (const CueFade& fade)
{
    fades.add (fade);
    repaint();
}

CuePoint* CuePointsAndFadesContainer::getDraggedCue() const noexcept
{
    // The SafePointer turns null if the dragged cue is deleted mid-drag, so the drag then does
    // nothing.
    return dynamic_cast<CuePoint*> (draggedCue.getComponent());
}

float CuePointsAndFadesContainer::fadeCurveNormalisation (float v)
{
    const float a = equalPowerShare (v);
    // b is computed directly, not as 1 - a; mathematically it equals 1 - a.
    const float b = std::sqrt (1.0f - v) / (std::sqrt (v) + std::sqrt (1.0f - v));
    return 1.0f / std::sqrt (a * a + b * b);
}

bool CuePointsAndFadesContainer::hitTestCue (int cueIndex, int x, int y) const
{
    auto* cue = cuePoints[cueIndex];
    // An index out of range gives null from the OwnedArray and so no hit. The point is shifted
    // into the cue's own coordinates.
    return cue != nullptr && cue->hitTestHandle (x - cue->getX(), y - cue->getY());
}

bool CuePointsAndFadesContainer::hitTest (int x, int y)
{
    // Returning false lets a press anywhere else fall through to the waveform below.
    for (int i = 0; i < cuePoints.size(); ++i)
        if (cuePoints.getUnchecked (i)->isDraggable() && hitTestCue (i, x, y))
            return true;

    return false;
}

void CuePointsAndFadesContainer::mouseDown (const juce::MouseEvent& e)
{
    const auto press = e.getPosition();

    // Searching from the last cue picks the one added last, which sits above earlier cues as a
    // child.
    for (int i = cuePoints.size(); --i >= 0;)
    {
        auto* cue = cuePoints.getUnchecked (i);

        if (cue->isDraggable() && hitTestCue (i, press.x, press.y))
        {
            // The offset is the distance from the cue line to the press. A press at 104 on a line
            // at 100 gives 4, so dragging to x = 150 moves the line to pixel 146, not 150.
            dragOffset = press.x - cue->getBoundsInParent().getX() - cue->getLineX();
            draggedCue = cue;
            return;
        }
    }
}

void CuePointsAndFadesContainer::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* cue = getDraggedCue())
        cue->setPosition (pixelToPosition (getWidth(), e.x - dragOffset));
}

void CuePointsAndFadesContainer::mouseUp (const juce::MouseEvent&)
{
    draggedCue = nullptr;
}

void CuePointsAndFadesContainer::resized()
{
    const int W = getWidth();
    const int H = getHeight();

    for (auto* cue : cuePoints)
    {
        auto p = positionToPixel (W, cue->getPosition());

        // A cue at the very end would map to pixel W, one past the last column, so it is pulled
        // back to W - 1.
        if (cue->getPosition() == 1.0 && p == W)
            p = W - 1;

        if (p < 0 || p > W)
        {
            const int kind = cue->getKind();

            // Only kinds 1 to 3 are parked, just as only they are placed. Other kinds keep
            // whatever bounds they have.
            if (kind >= 1 && kind <= 3)
                cue->setBounds (-cue->getHandleWidth() / 2 - parkingDistance, 0, cue->getHandleWidth(), H);
        }
        else
        {
            cue->placeAt (*this, (int) p);
        }
    }
}

void CuePointsAndFadesContainer::handleCommandMessage (int commandId)
{
    // These commands come from CuePoint::setPosition on the cues, which are children of this
    // layer.
    if (commandId == CuePoint::relayoutCommand)
    {
        resized();
    }
    else if (commandId == CuePoint::relayoutAndRepaintCommand)
    {
        resized();
        repaint();
    }
}

void CuePointsAndFadesContainer::visibleRangeChanged()
{
    // A zoom or scroll moves every cue's pixel and every fade, so both layout and painting are
    // redone.
    resized();
    repaint();
}

void CuePointsAndFadesContainer::paint (juce::Graphics& g)
{
    // Fades are painted in the order added, so later fades cover earlier ones. The cues, as
    // children, are painted over all of them.
    for (const auto& fade : fades)
        paintFade (g, fade);
}

void CuePointsAndFadesContainer::paintFade (juce::Graphics& g, const CueFade& fade)
{
    if (! juce::isPositiveAndBelow (fade.startCueIndex, cuePoints.size())
        || ! juce::isPositiveAndBelow (fade.endCueIndex, cuePoints.size()) || fade.laneCount <= 0)
        return;

    const double p0 = cuePoints.getUnchecked (fade.startCueIndex)->getPosition();
    const double p1 = cuePoints.getUnchecked (fade.endCueIndex)->getPosition();

    // The negated test also returns on a NaN difference, as well as on an end cue at or before the
    // start cue.
    if (! (p1 - p0 > 0.0))
        return;

    const int W = getWidth();
    const int H = getHeight();
    // The ends are clamped to the visible columns 0 .. W - 1, so only the visible part of the fade
    // is drawn.
    const int x0 = (int) juce::jmax ((juce::int64) 0, positionToPixel (W, p0));
    const int x1 = (int) juce::jmin (positionToPixel (W, p1), (juce::int64) W - 1);

    if (x0 >= x1)
        return;

    // U is the height of one lane: H = 200 with two lanes gives 100.
    const float U = (float) H / (float) fade.laneCount;

    const auto straightLevelAt = [&] (int x)
    {
        // The level is linear in audio position from startLevel at p0 to endLevel at p1. A clamped
        // x0 therefore starts at the level reached mid-fade.
        const double level = (pixelToPosition (W, x) - p0) / (p1 - p0) * (fade.endLevel - fade.startLevel) + fade.startLevel;
        return (float) juce::jlimit (0.0, 1.0, level);
    };

    const float l0 = straightLevelAt (x0);
    const float l1 = straightLevelAt (x1);

    const int D = x1 - x0;
    const int fullSteps = D / fadeStepPixels;
    const int lastLength = D % fadeStepPixels;
    // With D = 10 there are two full 4-pixel steps and a last one of 2, so three steps.
    const int numSteps = fullSteps + (lastLength != 0 ? 1 : 0);

    juce::Path curve;
    int endPixel = x0;
    float e = l0;

    for (int j = 0; j < numSteps; ++j)
    {
        const int length = j < fullSteps ? fadeStepPixels : lastLength;
        const int first = fadeStepPixels * j;
        float f = l0;
        e = l1;

        // With D = 1 there is no D - 1 to divide by, so the step simply runs from l0 to l1.
        if (D > 1)
        {
            f = (float) first / (float) D * (l1 - l0) + l0;
            // f is the straight level at the step's first pixel and e at its last. For D = 10 and
            // j = 2, e = 9 / 9 of the way, exactly l1.
            e = (float) (first + length - 1) / (float) (D - 1) * (l1 - l0) + l0;
        }

        f = shapeLevel (fade.curve, f);
        e = shapeLevel (fade.curve, e);
        endPixel = x0 + first + length;

        // A level of 1 puts the vertex at the lane top (y = 0) and 0 at the lane bottom (y = U).
        // The + 0.5 centres it on the pixel column.
        if (j == 0)
            curve.startNewSubPath ((float) x0 + 0.5f, roundHalfUp ((1.0f - f) * U));
        else
            curve.lineTo ((float) endPixel + 0.5f, roundHalfUp ((1.0f - e) * U));
    }

    // With a single step the loop only starts the path, so the end vertex is added here.
    if (numSteps == 1)
        curve.lineTo ((float) endPixel + 0.5f, roundHalfUp ((1.0f - e) * U));

    auto area = curve;
    // The fill area is the curve closed down to the lane bottom and back to x0.
    area.lineTo ((float) endPixel + 0.5f, U);
    area.lineTo ((float) x0 + 0.5f, U);
    area.closeSubPath();

    const juce::PathStrokeType outline (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (int k = 0; k < fade.laneCount; ++k)
    {
        // Each lane gets the same shape, shifted down by k lane heights. The fill is painted first
        // so the 1-pixel outline stays on top.
        const auto down = juce::AffineTransform::translation (0.0f, (float) k * (float) H / (float) fade.laneCount);
        g.setColour (fade.fillColour);
        g.fillPath (area, down);
        g.setColour (fade.outlineColour);
        g.strokePath (curve, outline, down);
    }
}
} // namespace QxLib
