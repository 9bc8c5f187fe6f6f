/*
 * Implements a cue marker's position, geometry and painting. The position is kept within 0..1, and
 * each real change notifies change listeners and posts a command to the parent, which then lays
 * the cues out again from their positions through placeAt. The line x, the handle rectangle and
 * the grab test all derive from kind, handle size and the style flags, so painting and hit testing
 * share one geometry.
 */
#include "extras/CuePoint.h"
#include "gui/LabColour.h"

namespace QxLib
{
namespace
{
// Because hitTestHandle compares strictly, a line at lineX is grabbed from lineX - 6 to lineX + 6.
constexpr int lineGrabDistance = 7;

// Only these kinds put the line in the middle of the cue and get laid out by placeAt.
bool isCentredKind (int kind) noexcept { return kind >= 1 && kind <= 3; }
} // namespace

CuePoint::CuePoint (const juce::String& text, double initialPosition, juce::Colour cueColour, const CuePointStyle& style)
    : label (text), position (juce::jlimit (0.0, 1.0, initialPosition)), colour (cueColour),
      flagStyle (style.flagStyle), outlineLine (style.outlineLine), kind (style.kind), draggable (style.draggable),
      handleWidth (style.handleWidth), handleHeight (style.handleHeight),
      repaintParentOnMove (style.repaintParentOnMove), handleAtTop (style.handleAtTop), showLine (style.showLine)
{
    setSize (handleWidth, handleHeight);
}

CuePoint::~CuePoint() = default;

void CuePoint::setPosition (double newPosition)
{
    newPosition = juce::jlimit (0.0, 1.0, newPosition);

    // A value that is still the same after clamping (for example, repeated drags past the end at
    // 1.0) sends no message and posts no command.
    if (newPosition == position)
        return;

    position = newPosition;
    sendChangeMessage();

    // The command is posted, not handled here, so the parent relayouts after this call returns.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (repaintParentOnMove ? relayoutAndRepaintCommand : relayoutCommand);
}

int CuePoint::getLineX() const noexcept
{
    return isCentredKind (kind) ? getWidth() / 2 : 0;
}

void CuePoint::placeAt (juce::Component& parent, int x)
{
    // With x = 100 and handleWidth 20 the cue spans parent pixels 90 to 109, and its line
    // (getLineX = 10) lands on pixel 100. Other kinds keep their bounds.
    if (isCentredKind (kind))
        setBounds (x - handleWidth / 2, 0, handleWidth, parent.getHeight());
}

juce::Rectangle<int> CuePoint::getHandleBounds() const
{
    const int w = getWidth();
    const int lineX = getLineX();

    // A flag handle is centred on the line and takes 80 % of the handle height, truncated: a
    // height of 16 gives 12.
    if (flagStyle)
        return { lineX - handleWidth / 2, 0, handleWidth, (int) (handleHeight * 0.8) };

    const int y = handleAtTop ? 0 : getHeight() - handleHeight;
    int x;

    // With the cue 20 wide and handleWidth 20, kind 2 starts the half-width handle at x = 10,
    // right of the line. Kinds 1 and 3 get m = 10 and x = 0, so the handle sits left of the line.
    if (kind == 2)
    {
        x = w / 2;
    }
    else
    {
        const int m = (kind == 1 || kind == 3) ? w / 2 : 0;
        // The clamp keeps the handle inside the cue when the cue is narrower or wider than
        // handleWidth.
        x = juce::jmin (w - handleWidth, juce::jmax (0, m - handleWidth / 2));
    }

    return { x, y, handleWidth / 2, handleHeight };
}

bool CuePoint::hitTestHandle (int x, int y) const
{
    if (getHandleBounds().contains (x, y))
        return true;

    const int lineX = getLineX();
    return showLine && x > lineX - lineGrabDistance && x < lineX + lineGrabDistance;
}

void CuePoint::paint (juce::Graphics& g)
{
    const int lineX = getLineX();
    const int h = getHeight();
    const auto contrast = getContrastingTextColour (colour);

    if (showLine)
    {
        if (outlineLine && h > 0)
        {
            // Alpha 0x80 makes the two contrasting pixel columns either side of the line half
            // transparent, so the line shows on light and dark waveforms.
            g.setColour (contrast.withAlpha ((juce::uint8) 0x80));
            g.fillRect (lineX - 1, 0, 1, h);
            g.fillRect (lineX + 1, 0, 1, h);
        }

        g.setColour (colour);
        g.fillRect (lineX, 0, 1, h);
    }

    g.setColour (colour);
    const auto handle = getHandleBounds();

    if (flagStyle)
    {
        juce::Path flag;
        // The flag spans the full cue width at the top and tapers to the line at handleHeight.
        flag.addTriangle (0.0f, 0.0f, (float) getWidth(), 0.0f, (float) lineX + 0.5f, (float) handleHeight);
        g.fillPath (flag);
    }
    else
    {
        g.fillRect (handle);
    }

    g.setColour (contrast);
    // The label is fitted into the handle rectangle on one line, squeezed horizontally down to 70
    // % before it is shortened.
    g.drawFittedText (label, handle, juce::Justification::centred, 1, 0.7f);
}
} // namespace QxLib
