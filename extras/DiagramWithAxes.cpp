/*
 * Frames a DiagramDisplay with label strips and turns presses and drags in those strips into
 * marker moves. The constructor takes ownership of the display and the optional extra container.
 * It listens to the display's change broadcaster, where every change repaints, and to the
 * container's visibility. The container's visibility decides, through placeDisplay, whether the
 * display is a child of this component or of the container; resized then fits whichever holds it
 * into getDiagramArea. mouseDown finds the nearest marker on one axis and records its pixel,
 * mouseDrag moves it from that record, and updateValueBubble shows a held x marker's value on the
 * desktop.
 */
#include "extras/DiagramWithAxes.h"

namespace QxLib
{
// A strip exists only if its flag is set and its thickness is non-zero; top true with
// labelHeightToUse 0 gives no top strip, so getDiagramArea and paint treat that side as absent for
// the object's whole life.
DiagramWithAxes::DiagramWithAxes (std::unique_ptr<DiagramDisplay> displayToOwn,
                                  std::unique_ptr<juce::Component> extraContainerToOwn, int labelWidthToUse,
                                  int labelHeightToUse, bool top, bool left, bool bottom, bool right)
    : extraContainer (std::move (extraContainerToOwn)),
      display (std::move (displayToOwn)),
      labelWidth (labelWidthToUse),
      labelHeight (labelHeightToUse),
      topLabels (top && labelHeightToUse != 0),
      leftLabels (left && labelWidthToUse != 0),
      bottomLabels (bottom && labelHeightToUse != 0),
      rightLabels (right && labelWidthToUse != 0)
{
    jassert (display != nullptr);

    if (extraContainer != nullptr)
    {
        addAndMakeVisible (*extraContainer);
        // Listening lets componentVisibilityChanged move the display between this component and
        // the container whenever the container is shown or hidden.
        extraContainer->addComponentListener (this);
    }

    // The display starts as a direct child of this component; when a container exists, the block
    // below may move it at once.
    addAndMakeVisible (*display);
    display->changeBroadcaster.addChangeListener (this);

    if (extraContainer != nullptr)
    {
        // Without this a display whose container is already visible would stay here until the
        // container's visibility next changed.
        placeDisplay();
        resized();
    }
}

DiagramWithAxes::~DiagramWithAxes()
{
    if (extraContainer != nullptr)
        extraContainer->removeComponentListener (this);

    // Listeners are detached before anything is destroyed, so no callback reaches this object
    // during teardown; the display is reset before the container that may be its parent.
    display->changeBroadcaster.removeChangeListener (this);
    axisLinePixels.clear();
    display.reset();
    extraContainer.reset();
}

juce::Rectangle<int> DiagramWithAxes::getDiagramArea() const
{
    // Example: a 300x200 component with labelWidth 40, labelHeight 20 and only left and bottom
    // strips gives x 40, y 0, width 260, height 180.
    const int x = leftLabels ? labelWidth : 0;
    const int y = topLabels ? labelHeight : 0;
    const int w = getWidth() - (leftLabels ? labelWidth : 0) - (rightLabels ? labelWidth : 0);
    const int h = getHeight() - (topLabels ? labelHeight : 0) - (bottomLabels ? labelHeight : 0);
    return { x, y, w, h };
}

juce::Font DiagramWithAxes::getLabelFont() const
{
    // Example: with labelFontHeight left at -1 and labels 40 wide and 20 high, the font is 20
    // high.
    return juce::Font (labelFontHeight > 0.0f ? labelFontHeight : (float) juce::jmin (labelWidth, labelHeight));
}

void DiagramWithAxes::setLabelWidth (int newLabelWidth)
{
    // An equal width skips a needless layout and repaint. Only the width changes: a side strip
    // switched off at construction stays off whatever width is set.
    if (newLabelWidth == labelWidth)
        return;

    labelWidth = newLabelWidth;
    resized();
    repaint();
}

void DiagramWithAxes::resized()
{
    // The display's parent tells where it lives: directly here it takes the diagram area; inside
    // the container, the container takes the area and the display fills the container from its
    // origin.
    if (display->getParentComponent() == this)
    {
        display->setBounds (getDiagramArea());
    }
    else if (extraContainer != nullptr)
    {
        extraContainer->setBounds (getDiagramArea());
        display->setBounds (0, 0, extraContainer->getWidth(), extraContainer->getHeight());
    }
}

void DiagramWithAxes::placeDisplay()
{
    // Needs a non-null extraContainer, which it dereferences unchecked. A visible container takes
    // the display; a hidden one hands it back to this component.
    if (extraContainer->isVisible())
    {
        removeChildComponent (display.get());
        extraContainer->addAndMakeVisible (*display);
    }
    else
    {
        extraContainer->removeChildComponent (display.get());
        addAndMakeVisible (*display);
    }
}

void DiagramWithAxes::componentVisibilityChanged (juce::Component&)
{
    if (extraContainer == nullptr)
        return;

    // Re-parenting comes first because resized picks its branch from the display's current parent.
    placeDisplay();
    resized();
}

void DiagramWithAxes::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

//==============================================================================
void DiagramWithAxes::mouseDown (const juce::MouseEvent& e)
{
    // Cleared first so a press that finds no marker leaves nothing grabbed and hides the bubble.
    grabbedLineKey = -1;

    // A press in the full-width band between top and bottom strips counts as on the y axis,
    // anywhere else as on the x axis. Example: labelHeight 20 and height 200 make rows 20 to 179
    // the y band.
    const juce::Rectangle<int> sideBand (0, labelHeight, getWidth(), getHeight() - 2 * labelHeight);
    grabbedOnYAxis = sideBand.contains (e.x, e.y);
    // The pixel is made relative to the diagram by subtracting the strip on that axis's near side.
    const int pixel = grabbedOnYAxis ? e.y - labelHeight : e.x - labelWidth;

    // A negative key means no draggable marker was found, and the drag below then does nothing.
    grabbedLineKey = display->findNearestMarker (grabbedOnYAxis, pixel);

    if (grabbedLineKey >= 0)
    {
        // Start pixels are recorded so each drag step sets an absolute position from the press
        // instead of adding up offsets.
        grabbedLinePixel = display->getMarkerPixel (grabbedLineKey);
        // Every marker pixel of the axis is kept for ctrl-drags, which shift all of them together.
        axisLinePixels = display->getMarkerPixels (grabbedOnYAxis);
    }

    updateValueBubble();
}

void DiagramWithAxes::mouseDrag (const juce::MouseEvent& e)
{
    if (grabbedLineKey >= 0)
    {
        const int d = grabbedOnYAxis ? e.getDistanceFromDragStartY() : e.getDistanceFromDragStartX();

        if (e.mods.isCtrlDown())
        {
            // Example: markers recorded at 50 and 120 dragged by +10 go to 60 and 130, keeping
            // their spacing.
            for (const auto& [key, pixel] : axisLinePixels)
                display->setMarkerFromPixel (key, pixel + d);
        }
        else
        {
            display->setMarkerFromPixel (grabbedLineKey, grabbedLinePixel + d);
        }

        repaint();
    }

    // Called even with nothing grabbed, so a stale bubble is taken down.
    updateValueBubble();
}

void DiagramWithAxes::mouseUp (const juce::MouseEvent&)
{
    grabbedLineKey = -1;
    updateValueBubble();
}

void DiagramWithAxes::updateValueBubble()
{
    // Only x lines get a bubble; a held y line shows none.
    const bool wantsBubble = grabbedLineKey >= 0 && ! grabbedOnYAxis;

    if (! wantsBubble)
    {
        valueBubble.setVisible (false);
        valueBubble.removeFromDesktop();
        return;
    }

    // Setup runs only while the bubble is hidden; later calls just move it and change its text.
    if (! valueBubble.isVisible())
    {
        // A bubble put on the desktop at its initial empty size makes the framework blur a
        // shadow image smaller than its kernel, reading past the image's end.
        valueBubble.setSize (30, 20);
        valueBubble.addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses);
        valueBubble.setVisible (true);
        valueBubble.setAlwaysOnTop (true);
        valueBubble.setAllowedPlacement (juce::BubbleComponent::above);
    }

    const DiagramDisplay::CoordinateLine* grabbed = nullptr;

    // The held line is looked up by key; if it has gone, the bubble is left as it is.
    for (const auto* line : display->lines)
        if (line->key == grabbedLineKey)
        {
            grabbed = line;
            break;
        }

    if (grabbed == nullptr)
        return;

    const auto& axis = display->x;
    const double v = grabbed->value.getValue();
    // The line's value is a proportion of the x axis's total range. Example: totalMin 20, totalMax
    // 220 and value 0.5 give 120 to valueToLabel.
    const auto text = display->valueToLabel (axis.totalMin + (axis.totalMax - axis.totalMin) * v);

    juce::Point<int> origin;

    // Summing each ancestor's position, the top-level window's included, gives the display's
    // origin on screen, which the desktop bubble needs.
    for (const juce::Component* c = display.get(); c != nullptr; c = c->getParentComponent())
        origin += c->getPosition();

    const int e = display->getMarkerPixel (grabbedLineKey);
    // The 30x20 target is centred on the marker, 20 pixels above the display's top edge, and
    // removed after 2000 ms.
    valueBubble.showAt ({ e - 15 + origin.x, origin.y - 20, 30, 20 }, text, 2000, false, false);
    valueBubble.toFront (false);
}

//==============================================================================
void DiagramWithAxes::paintMarker (juce::Graphics& g, int shape, float t, juce::Colour colour) const
{
    const auto h = (float) labelHeight;
    juce::Path triangle;

    // Each triangle has its base on y 0 and reaches down to y h: -1 spreads right of t, 1 spreads
    // left of t + 1, 0 is centred on t + 0.5 with a base h wide; any other shape draws nothing.
    switch (shape)
    {
        case -1: triangle.addTriangle (t, h, t, 0.0f, t + h, 0.0f); break;
        case 1: triangle.addTriangle (t + 1.0f, h, t + 1.0f, 0.0f, t + 1.0f - h, 0.0f); break;
        case 0: triangle.addTriangle (t + 0.5f, h, t + 0.5f - h / 2.0f, 0.0f, t + 0.5f + h / 2.0f, 0.0f); break;
        default: return;
    }

    g.setColour (colour);
    g.fillPath (triangle);
}

void DiagramWithAxes::paint (juce::Graphics& g)
{
    const auto labelColour = display->labelsColour.getColour();
    g.setFont (getLabelFont());

    const int width = getWidth(), height = getHeight();

    for (const auto* line : display->lines)
    {
        if (! line->showLabel)
            continue;

        const double value = line->value.getValue();

        // Lines outside the display's visible range get neither label nor triangle.
        if (! display->isValueVisible (line->yAxis, value, line->proportional))
            continue;

        if (! line->yAxis)
        {
            // The line's pixel within the display is shifted by the left strip into this
            // component's coordinates.
            const int t = (int) display->x.valueToPixel (value, line->proportional) + (leftLabels ? labelWidth : 0);

            // Only draggable lines, those with key 0 or more, get a triangle.
            if (line->key >= 0)
                paintMarker (g, line->markerShape, (float) t, line->colour);

            g.setColour (labelColour);

            // Labels go into 200-pixel boxes centred on the line, so text up to 200 pixels wide
            // stays centred on it.
            if (topLabels && line->labelAtStart)
                g.drawText (line->label, t - 100, 0, 200, labelHeight, juce::Justification::centred, false);

            if (bottomLabels && line->labelAtEnd)
            {
                // With no right strip, a label at the axis's upper end would be half cut off, so
                // it is right-aligned against the component's edge instead.
                if (! rightLabels && value == display->x.ends (line->proportional).second)
                    g.drawText (line->label, width - 100, height - labelHeight, 100, labelHeight,
                                juce::Justification::right, false);
                else
                    g.drawText (line->label, t - 100, height - labelHeight, 200, labelHeight,
                                juce::Justification::centred, false);
            }
        }
        else
        {
            const int l = (int) display->y.valueToPixel (value, line->proportional) + (topLabels ? labelHeight : 0);
            // m is a 10% gap between text and diagram; labelWidth 40 gives m 4 and a 36-pixel text
            // box, ending at the component's edge on the right side.
            const int m = (int) (labelWidth * 0.1);
            g.setColour (labelColour);

            if (leftLabels && line->labelAtStart)
                g.drawText (line->label, 0, l - 100, labelWidth - m, 200, juce::Justification::centredRight, false);

            if (rightLabels && line->labelAtEnd)
                g.drawText (line->label, width + m - labelWidth, l - 100, labelWidth - m, 200,
                            juce::Justification::centredLeft, false);
        }
    }
}
} // namespace QxLib
