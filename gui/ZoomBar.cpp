/*
 * Draws a groove with two handles and turns mouse presses and drags into new start and end values.
 * The window lives in three juce::Values. Any change to them, whether from a drag or from a Value
 * the owner refers them to, repaints the bar through the listeners set up in the constructor. A
 * press saves the window and picks a drag mode; each drag recomputes from those saved values and
 * the total distance since the press, and ends with normaliseRange. readZoomRange is a separate
 * static path that rebuilds a usable window from stored settings.
 */
#include "gui/ZoomBar.h"

#include "gui/BevelFrame.h"
#include "processor/GuiIdentifiers.h"
#include "processor/Settings.h"

#include <cmath>

namespace QxLib
{
namespace
{
/** lo when v is below lo, hi when v is above hi, else v (no order check of the bounds). */
double clampTo (double v, double lo, double hi)
{
    return v < lo ? lo : (hi < v ? hi : v);
}

double finiteOr (double v, double fallback)
{
    // Non-finite values are replaced first because a NaN would pass clampTo unchanged.
    return std::isfinite (v) ? v : fallback;
}

enum MenuItem
{
    // The ids start at 1 because showMenuAsync reports 0 when the menu is dismissed.
    flexibleItem = 1,
    centredItem = 2
};
} // namespace

ZoomBar::ZoomBar (bool isHorizontal, int widthOfHandles, const juce::Identifier& handleColourId)
    : start (0.0), end (1.0), centred (false), handleColour (handleColourId), handleWidth (widthOfHandles),
      horizontal (isHorizontal)
{
    for (auto* value : { &start, &end, &centred })
        valueListener.add (*value, [this] { repaint(); });
}

ZoomBar::~ZoomBar() = default;

ZoomBar::ZoomRange ZoomBar::readZoomRange (const Settings& settings)
{
    ZoomRange range;
    range.start = clampTo (finiteOr (settings.getDouble (zoomStartPositionId(), 0.0), 0.0), 0.0, 1.0);
    range.end = clampTo (finiteOr (settings.getDouble (zoomEndPositionId(), 1.0), 1.0), 0.0, 1.0);
    range.width = range.end - range.start;

    // A window narrower than 0.001, or reversed, is widened from its start and pinned to 0.999..1
    // near the top: start 0.9995 would give end 1.0005, so it becomes 0.999..1.
    if (range.width < 0.001)
    {
        range.width = 0.001;
        range.end = range.start + 0.001;

        if (range.end > 1.0)
        {
            range.end = 1.0;
            range.start = 0.999;
        }
    }

    return range;
}

const juce::Identifier& ZoomBar::zoomStartPositionId()
{
    return GuiIds::ZoomStartPosition();
}

const juce::Identifier& ZoomBar::zoomEndPositionId()
{
    return GuiIds::ZoomEndPosition();
}

int ZoomBar::getExtent() const
{
    return horizontal ? getWidth() : getHeight();
}

int ZoomBar::getUsable() const
{
    // This is the distance the handles can travel, since each handle takes handleWidth; it is zero
    // or negative when the bar is no longer than two handles.
    return getExtent() - 2 * handleWidth;
}

float ZoomBar::positionAlongBar (juce::Point<float> position) const
{
    return horizontal ? position.x : position.y;
}

int ZoomBar::getStartPixel() const
{
    // Start 0 puts the start handle at pixel 0, and end 1 puts the end handle flush with the far
    // edge: extent 100, handleWidth 10 and start 0.5 give pixel 40, and end 1 gives 90.
    return (int) (getUsable() * (double) start.getValue());
}

int ZoomBar::getEndPixel() const
{
    return handleWidth + (int) (getUsable() * (double) end.getValue());
}

void ZoomBar::normaliseRange()
{
    if ((double) end.getValue() < (double) start.getValue())
        end = start.getValue();

    if ((bool) centred.getValue())
    {
        // In centred mode the start decides: start 0.3 gives end 0.7, while start 0.6 is cut to
        // 0.5, so the window closes to a point.
        const auto s = clampTo (start.getValue(), 0.0, 0.5);
        start = s;
        end = 1.0 - s;
    }
}

//==============================================================================
void ZoomBar::paint (juce::Graphics& g)
{
    // The groove is 2 pixels thick across the middle of the bar, inset 1 pixel at each end.
    const auto groove = horizontal ? juce::Rectangle<int> (1, getHeight() / 2 - 1, getWidth() - 2, 2)
                                   : juce::Rectangle<int> (getWidth() / 2 - 1, 1, 2, getHeight() - 2);
    drawBevelFrame (g, groove, 2, false, false, false, false);

    g.setColour (handleColour.getColour());

    if (horizontal)
    {
        g.fillRect (getStartPixel(), 0, handleWidth, getHeight());
        g.fillRect (getEndPixel(), 0, handleWidth, getHeight());
    }
    else
    {
        g.fillRect (0, getStartPixel(), getWidth(), handleWidth);
        g.fillRect (0, getEndPixel(), getWidth(), handleWidth);
    }
}

void ZoomBar::resized()
{
}

void ZoomBar::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        const bool isCentred = centred.getValue();
        juce::PopupMenu menu;
        menu.addItem (flexibleItem, "flexible", true, ! isCentred);
        menu.addItem (centredItem, "centered", true, isCentred);

        menu.showMenuAsync (juce::PopupMenu::Options(),
                            [safeThis = juce::Component::SafePointer<ZoomBar> (this)] (int result)
                            {
                                // The SafePointer covers the bar being deleted while the menu is
                                // open; a dismissed menu (result 0) changes nothing.
                                if (safeThis != nullptr && result != 0)
                                    safeThis->centred = ! (bool) safeThis->centred.getValue();
                            });
        return;
    }

    // Drags work from these saved values, not from the values left by the previous drag step.
    startAtMouseDown = start.getValue();
    endAtMouseDown = end.getValue();

    const int p = juce::roundToInt (positionAlongBar (e.position));

    // With handle pixels 40 and 90 and handleWidth 10, a press at 45 gives mode 1, at 60 gives
    // mode 3 and at 95 gives mode 2.
    if (p > getStartPixel() + handleWidth)
        dragMode = p < getEndPixel() ? 3 : 2;
    else
        dragMode = 1;
}

void ZoomBar::mouseDrag (const juce::MouseEvent& e)
{
    const int usable = getUsable();

    // This guards the division below.
    if (usable <= 0)
        return;

    const auto downPosition = positionAlongBar (e.mouseDownPosition);
    const int offset = juce::roundToInt (positionAlongBar (e.position) - downPosition);
    // The distance becomes a fraction of the travel: 20 pixels on 80 usable pixels gives 0.25.
    const double delta = (double) offset / usable;

    if ((bool) centred.getValue())
    {
        // The half of the bar that was pressed decides which end follows the mouse; the other end
        // mirrors it about 0.5, and dragMode is ignored.
        if (downPosition < getExtent() / 2.0)
        {
            const auto s = clampTo (startAtMouseDown + delta, 0.0, 0.5);
            start = s;
            end = 1.0 - s;
        }
        else
        {
            const auto en = clampTo (endAtMouseDown + delta, 0.5, 1.0);
            end = en;
            start = 1.0 - en;
        }
    }
    else
    {
        if (dragMode == 1 || dragMode == 3)
        {
            // Start is clamped against the old end and end against the new start, so in mode 3 the
            // window shrinks at an edge: 0.2..0.6 moved by -0.3 gives 0..0.3.
            start = clampTo (startAtMouseDown + delta, 0.0, end.getValue());
            repaint();
        }

        if (dragMode == 2 || dragMode == 3)
        {
            end = clampTo (endAtMouseDown + delta, start.getValue(), 1.0);
            repaint();
        }
    }

    normaliseRange();
}
} // namespace QxLib
