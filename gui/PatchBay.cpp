/*
 * Implements a patch bay: pins placed at relative positions on the component, connections from a
 * start-side pin (side 0) to an end-side pin (side 1), and one wire child component per
 * connection. Pressing a pin, or dragging an existing wire, makes a drag wire that follows the
 * mouse and snaps to pins that canConnect accepts. Releasing it on a suitable pin adds a
 * connection and sends a change message. updateWires, called after changes to the connections, the
 * size or showConnections, makes handleAsyncUpdate later create, refresh, hide or delete the wire
 * children. Virtual hooks let a subclass change the pin size, placement, margins, drawing and wire
 * shape.
 */
#include "gui/PatchBay.h"

#include <cmath>

namespace QxLib
{
PatchBayPin::PatchBayPin (int index, int type, int pinSide, juce::Point<double> position, const juce::String& text,
                          PatchBay* ownerBay)
    : side (pinSide), channelIndex (index), channelType (type), label (text), relativePosition (position), owner (ownerBay)
{
}

juce::Point<int> PatchBayPin::getCentre (const PatchBay& bay) const
{
    // getPinCentre maps the relative position into the bay's current size, so the centre follows
    // every resize.
    return const_cast<PatchBay&> (bay).getPinCentre (relativePosition, bay);
}

bool PatchBayPin::matches (int type, int index, int pinSide) const noexcept
{
    return channelType == type && channelIndex == index && side == pinSide;
}

juce::Rectangle<int> PatchBayPin::getBounds (const PatchBay& bay) const
{
    const int s = const_cast<PatchBay&> (bay).getPinSize();
    const auto c = getCentre (bay);
    // Example: a pin size of 14 and a centre of (50, 30) give the square (43, 23, 14, 14).
    return { c.x - s / 2, c.y - s / 2, s, s };
}

//==============================================================================
PatchBay::PatchBay()
{
    // Toggling showConnections reruns the wire update, which shows or hides the wires.
    valueListener.add (showConnections, [this] { updateWires(); });
}

PatchBay::~PatchBay()
{
    // The listener and any pending async update are dropped before the children are deleted, so
    // handleAsyncUpdate cannot run on a bay being destroyed. currentDragWire is cleared because
    // deleteAllChildren also deletes it.
    valueListener.removeAll();
    cancelPendingUpdate();
    currentDragWire = nullptr;
    deleteAllChildren();
}

bool PatchBay::canConnect (int, int, int, int) { return true; }
int PatchBay::getPinSize() { return 14; }
bool PatchBay::usesInsetPinArea() { return true; }
int PatchBay::getWireMargin() { return 8; }
void PatchBay::mouseDownOutsidePins (const juce::MouseEvent&) {}

void PatchBay::drawPin (juce::Graphics& g, juce::Rectangle<int> pinArea, const PatchBayPin&, int&)
{
    // The default pin is a white square with a black 1-pixel border. The font is set to the pin
    // height for the label that paint draws afterwards.
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.fillRect (pinArea);
    g.setColour (juce::Colour (0xFF000000));
    g.drawRect (pinArea, 1);
    g.setFont ((float) pinArea.getHeight());
}

// Builds an S-shaped cubic from (x1, y1) to (x2, y2). Its control points lie at one third and two
// thirds of the horizontal distance, at the start and end heights, so the wire leaves and enters
// horizontally.
void PatchBay::createWirePath (float x1, float y1, float x2, float y2, juce::Path& wire, juce::Path& hitArea)
{
    const float dx = x2 - x1;
    wire.startNewSubPath (x1, y1);
    wire.cubicTo (x1 + 0.33f * dx, y1, x1 + 0.66f * dx, y2, x2, y2);

    // The hit area is the curve stroked 8 pixels wide, wider than the drawn 2.5-pixel outline, so
    // the wire is easy to grab.
    const juce::PathStrokeType hitStroke (8.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    hitStroke.createStrokedPath (hitArea, wire);

    juce::Path outline;
    juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt).createStrokedPath (outline, wire);
    wire = outline;

    juce::Path arrow;
    arrow.addTriangle (-4.0f, 5.0f, -4.0f, -5.0f, 4.0f, 0.0f);
    // atan2 (dx, dy) measures from the y axis, so halfPi minus it gives the usual direction angle.
    // A wire going straight right (dy = 0) gives an angle of 0, and the arrow, which points along
    // +x, stays as drawn and is placed at the midpoint.
    const float angle = juce::MathConstants<float>::halfPi - std::atan2 (x2 - x1, y2 - y1);
    arrow.applyTransform (juce::AffineTransform::rotation (angle).translated ((x1 + x2) * 0.5f, (y1 + y2) * 0.5f));
    wire.addPath (arrow);
    // Non-zero winding keeps the arrow filled where it overlaps the stroke outline instead of
    // leaving it cut out.
    wire.setUsingNonZeroWinding (true);
}

void PatchBay::drawWire (juce::Graphics& g, const juce::Path& wire, PatchbayConnectorComponent& wireComponent)
{
    const auto colour = wireComponent.getColour().getColour();
    // The contrasting stroke draws a border around the outline before the fill, so the wire stays
    // visible on any background.
    g.setColour (colour.contrasting (0.7f));
    g.strokePath (wire, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (colour);
    g.fillPath (wire);
}

//==============================================================================
void PatchBay::addPin (PatchBayPin* pin)
{
    if (pin == nullptr)
        return;

    // A pin of channel type 0 is refused and deleted, because type 0 marks a free wire end in the
    // drag logic.
    if (pin->channelType == 0)
    {
        delete pin;
        return;
    }

    pins.add (pin);
    repaint();
}

PatchBayPin* PatchBay::findPin (int type, int index, int side) const
{
    for (auto* p : pins)
        if (p->matches (type, index, side))
            return p;

    return nullptr;
}

PatchBayPin* PatchBay::getPinAt (int x, int y)
{
    for (auto* p : pins)
        if (p->getBounds (*this).contains (x, y))
            return p;

    return nullptr;
}

juce::Point<int> PatchBay::getPinCentre (juce::Point<double> rel, const juce::Component& bay)
{
    const double w = bay.getWidth(), h = bay.getHeight();

    if (usesInsetPinArea())
    {
        const double s = getPinSize();
        return { (int) (s + (w - 2.0 * s) * rel.x), (int) (s + (h - 2.0 * s) * rel.y) };
    }

    return { (int) (w * rel.x), (int) (h * rel.y) };
}

void PatchBay::addConnection (Connection* connection, bool sendChange)
{
    if (connection == nullptr)
        return;

    connections.add (connection);
    updateWires();

    if (sendChange)
        sendChangeMessage();
}

void PatchBay::removeConnection (int fromType, int fromIndex, int toType, int toIndex)
{
    // Counting down lets entries be removed inside the loop, so every matching connection goes. A
    // change message is sent even when nothing matched.
    for (int i = connections.size(); --i >= 0;)
        if (connections.getUnchecked (i)->equals (fromType, fromIndex, toType, toIndex))
            connections.remove (i);

    updateWires();
    sendChangeMessage();
}

bool PatchBay::isConnected (int fromType, int fromIndex, int toType, int toIndex) const
{
    for (int i = connections.size(); --i >= 0;)
        if (connections.getUnchecked (i)->equals (fromType, fromIndex, toType, toIndex))
            return connections.getUnchecked (i)->isNew;

    return false;
}

bool PatchBay::hasConnection (int fromType, int fromIndex, int toType, int toIndex) const
{
    for (auto* c : connections)
        if (c->equals (fromType, fromIndex, toType, toIndex))
            return true;

    return false;
}

void PatchBay::clearNewFlags()
{
    for (auto* c : connections)
        c->isNew = false;
}

// Removes all connections and pins. The wires themselves are deleted later by the async update,
// which finds them without a matching connection.
void PatchBay::clear()
{
    connections.clear();
    pins.clear();
    updateWires();
    repaint();
}

void PatchBay::updateWires()
{
    // Many calls collapse into one handleAsyncUpdate on the message thread.
    triggerAsyncUpdate();
}

PatchbayConnectorComponent* PatchBay::findWireFor (const Connection& c) const
{
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* wire = dynamic_cast<PatchbayConnectorComponent*> (getChildComponent (i)))
            if (wire->joins (c.fromType, c.fromIndex, c.toType, c.toIndex))
                return wire;

    return nullptr;
}

//==============================================================================
void PatchBay::beginConnectorDrag (int startType, int startIndex, int endType, int endIndex, const juce::MouseEvent& e)
{
    // When the drag starts on an existing wire, that wire becomes the drag wire. Any other
    // leftover drag wire is deleted first.
    auto* fromGesture = dynamic_cast<PatchbayConnectorComponent*> (e.originalComponent);

    if (currentDragWire != nullptr && currentDragWire != fromGesture)
        delete currentDragWire;

    currentDragWire = fromGesture != nullptr ? fromGesture : new PatchbayConnectorComponent (wireColour, this);
    currentDragWire->setStartPin (startType, startIndex);
    currentDragWire->setEndPin (endType, endIndex);
    currentDragWire->setVisible (true);
    addChildComponent (currentDragWire);
    currentDragWire->toFront (false);

    dragConnector (e);
}

void PatchBay::dragConnector (const juce::MouseEvent& event)
{
    if (currentDragWire == nullptr)
        return;

    auto* wire = currentDragWire;
    wire->setTooltip ({});

    const auto e = event.getEventRelativeTo (this);
    auto p = e.getPosition();

    if (auto* pin = getPinAt (p.x, p.y))
    {
        int st = wire->getStartType(), si = wire->getStartIndex(), et = wire->getEndType(), ei = wire->getEndIndex();

        // The free end of the drag wire (type 0) takes the pin under the mouse only when the pin
        // is on the matching side: a start pin for a free start, an end pin for a free end.
        if (st == 0 && pin->side == 0)
        {
            st = pin->channelType;
            si = pin->channelIndex;
        }
        else if (et == 0 && pin->side == 1)
        {
            et = pin->channelType;
            ei = pin->channelIndex;
        }

        // The end snaps to the pin centre only if canConnect accepts the resulting pair. Otherwise
        // it follows the mouse.
        if (canConnect (st, si, et, ei))
            p = pin->getCentre (*this);
    }

    // The free end moves: a wire with a free start moves its start point, any other moves its end
    // point.
    if (wire->getStartType() == 0)
        wire->setStartPoint (p.toFloat());
    else
        wire->setEndPoint (p.toFloat());

    wire->updateBounds();
}

void PatchBay::endConnectorDrag (const juce::MouseEvent& event)
{
    if (currentDragWire == nullptr)
        return;

    currentDragWire->setTooltip ({});
    const auto p = event.getEventRelativeTo (this).getPosition();
    int st = currentDragWire->getStartType(), si = currentDragWire->getStartIndex();
    int et = currentDragWire->getEndType(), ei = currentDragWire->getEndIndex();

    // The drag wire is deleted before the connection is added. The new connection gets its own
    // wire in the next async update.
    delete currentDragWire;
    currentDragWire = nullptr;

    auto* pin = getPinAt (p.x, p.y);

    if (pin == nullptr)
        return;

    // With a fixed start, a drop on a start-side pin (side 0) is ignored. With a free start, a
    // drop on an end-side pin (side 1) is ignored. A drop off every pin adds nothing.
    if (st != 0)
    {
        if (pin->side == 0)
            return;

        et = pin->channelType;
        ei = pin->channelIndex;
    }
    else
    {
        if (pin->side == 1)
            return;

        st = pin->channelType;
        si = pin->channelIndex;
    }

    if (! canConnect (st, si, et, ei))
        return;

    addConnection (new Connection (st, si, et, ei, true), true);
}

//==============================================================================
void PatchBay::mouseDown (const juce::MouseEvent& e)
{
    auto* pin = getPinAt (e.x, e.y);

    // A start-side pin begins a wire with a free end, and an end-side pin one with a free start. A
    // pin on any other side begins a wire fixed at both ends to itself.
    if (pin == nullptr)
        mouseDownOutsidePins (e);
    else if (pin->side == 0)
        beginConnectorDrag (pin->channelType, pin->channelIndex, 0, pin->channelIndex, e);
    else if (pin->side == 1)
        beginConnectorDrag (0, pin->channelIndex, pin->channelType, pin->channelIndex, e);
    else
        beginConnectorDrag (pin->channelType, pin->channelIndex, pin->channelType, pin->channelIndex, e);
}

void PatchBay::mouseDrag (const juce::MouseEvent& e) { dragConnector (e); }
void PatchBay::mouseUp (const juce::MouseEvent& e) { endConnectorDrag (e); }

void PatchBay::paint (juce::Graphics& g)
{
    for (auto* pin : pins)
    {
        const int s = getPinSize();
        const auto square = pin->getBounds (*this);
        g.setFont ((float) s);
        int extraLabelOffset = 0;
        drawPin (g, square, *pin, extraLabelOffset);

        const int left = square.getX(), top = square.getY();

        // Placement 0 writes the label inside the square, 1 in a box four pins wide to its left,
        // and 2 in one to its right. extraLabelOffset, which drawPin may set, pushes the side
        // labels further out.
        switch (pin->labelPlacement)
        {
            case 0:
                g.drawFittedText (pin->label, left + 1, top, s - 2, s, juce::Justification::centred, 1, 0.7f);
                break;
            case 1:
                g.drawFittedText (pin->label, left - 4 * s - extraLabelOffset, top, 4 * s - 2, s,
                                  juce::Justification::centredRight, 1, 0.7f);
                break;
            case 2:
                g.drawFittedText (pin->label, left + s + extraLabelOffset + 2, top, 4 * s - 2, s,
                                  juce::Justification::centredLeft, 1, 0.7f);
                break;
            default:
                break;
        }
    }
}

void PatchBay::resized()
{
    updateWires();
}

void PatchBay::handleAsyncUpdate()
{
    // Each connection without a matching child wire gets a new one. Existing wires recompute their
    // shape only when a pin centre has moved.
    for (auto* c : connections)
    {
        if (auto* wire = findWireFor (*c))
        {
            wire->refreshIfPinsMoved();
        }
        else
        {
            auto* created = new PatchbayConnectorComponent (wireColour, this);
            created->setVisible (true);
            addChildComponent (created);
            created->setStartPin (c->fromType, c->fromIndex);
            created->setEndPin (c->toType, c->toIndex);
        }
    }

    const bool show = (bool) showConnections.getValue();
    juce::Array<juce::Component*> stale;

    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* wire = dynamic_cast<PatchbayConnectorComponent*> (getChildComponent (i));

        if (wire == nullptr)
            continue;

        // Wires with no matching connection are collected and deleted after the loop, because
        // deleting inside it would shift the child indices. The drag wire is kept.
        if (wire != currentDragWire
            && ! hasConnection (wire->getStartType(), wire->getStartIndex(), wire->getEndType(), wire->getEndIndex()))
            stale.add (wire);

        wire->setVisible (show);
    }

    for (auto* wire : stale)
        delete wire;
}

//==============================================================================
PatchbayConnectorComponent::PatchbayConnectorComponent (const SkinColourReference& wireColour, PatchBay* ownerBay)
    : colour (wireColour), owner (ownerBay)
{
    setAlwaysOnTop (true);
}

PatchBay* PatchbayConnectorComponent::getOwner() const
{
    return dynamic_cast<PatchBay*> (owner.getComponent());
}

bool PatchbayConnectorComponent::joins (int st, int si, int et, int ei) const noexcept
{
    return pinType[0] == st && pinIndex[0] == si && pinType[1] == et && pinIndex[1] == ei;
}

// Pins are looked up by type, index and side on each call, so the end points follow a moved pin.
// An end whose pin is not found keeps its last coordinates, as a dragged free end does. The result
// tells whether any coordinate changed.
bool PatchbayConnectorComponent::readEndPoints()
{
    auto* bay = getOwner();

    if (bay == nullptr)
        return false;

    const float before[] = { startX, startY, endX, endY };

    if (auto* pin = bay->findPin (pinType[0], pinIndex[0], 0))
    {
        const auto c = pin->getCentre (*bay).toFloat();
        startX = c.x;
        startY = c.y;
    }

    if (auto* pin = bay->findPin (pinType[1], pinIndex[1], 1))
    {
        const auto c = pin->getCentre (*bay).toFloat();
        endX = c.x;
        endY = c.y;
    }

    return before[0] != startX || before[1] != startY || before[2] != endX || before[3] != endY;
}

void PatchbayConnectorComponent::updateBounds()
{
    readEndPoints();

    auto* bay = getOwner();
    const int m = bay != nullptr ? bay->getWireMargin() : 2;
    // Example: ends at (10, 40) and (110, 20) with a margin of 8 give the bounds (6, 16, 108, 28),
    // leaving room for the stroke around the line.
    const juce::Rectangle<int> area ((int) std::min (startX, endX) - m / 2, (int) std::min (startY, endY) - m / 2,
                                     (int) std::abs (startX - endX) + m, (int) std::abs (startY - endY) + m);

    // With unchanged bounds setBounds would not call resized, so resized is called directly to
    // rebuild the path for new end points.
    if (area == getBounds())
        resized();
    else
        setBounds (area);

    repaint();
}

void PatchbayConnectorComponent::refreshIfPinsMoved()
{
    if (readEndPoints())
        updateBounds();
}

void PatchbayConnectorComponent::setPin (int end, int type, int index)
{
    if (pinType[end] == type && pinIndex[end] == index)
        return;

    pinType[end] = type;
    pinIndex[end] = index;
    refreshIfPinsMoved();
}

void PatchbayConnectorComponent::setStartPin (int type, int index) { setPin (0, type, index); }
void PatchbayConnectorComponent::setEndPin (int type, int index) { setPin (1, type, index); }

// Distances are measured in this wire's coordinates: the bay-relative end points are shifted by
// the wire's position.
std::pair<float, float> PatchbayConnectorComponent::getDistancesToEnds (int x, int y)
{
    float x1, y1, x2, y2;
    getEndPoints (x1, y1, x2, y2);
    const juce::Point<float> p ((float) x, (float) y);
    const auto offset = getPosition().toFloat();
    return { p.getDistanceFrom (juce::Point<float> (x1, y1) - offset), p.getDistanceFrom (juce::Point<float> (x2, y2) - offset) };
}

void PatchbayConnectorComponent::getEndPoints (float& x1, float& y1, float& x2, float& y2)
{
    readEndPoints();
    x1 = startX;
    y1 = startY;
    x2 = endX;
    y2 = endY;
}

bool PatchbayConnectorComponent::hitTest (int x, int y)
{
    // A point counts only if it is on the widened hit path and more than half a pin size from both
    // ends, so clicks on a pin fall through to the bay.
    if (! hitPath.contains ((float) x, (float) y, 1.0f))
        return false;

    auto* bay = getOwner();
    const float half = (float) (bay != nullptr ? bay->getPinSize() : 5) / 2.0f;
    const auto [toStart, toEnd] = getDistancesToEnds (x, y);
    return toStart > half && toEnd > half;
}

void PatchbayConnectorComponent::resized()
{
    readEndPoints();
    wirePath.clear();
    hitPath.clear();

    if (auto* bay = getOwner())
    {
        // The path is built in local coordinates by subtracting the wire's position from the
        // bay-relative end points.
        const auto x = (float) getX(), y = (float) getY();
        bay->createWirePath (startX - x, startY - y, endX - x, endY - y, wirePath, hitPath);
    }
}

void PatchbayConnectorComponent::paint (juce::Graphics& g)
{
    if (auto* bay = getOwner())
        bay->drawWire (g, wirePath, *this);
}

void PatchbayConnectorComponent::mouseDown (const juce::MouseEvent&)
{
    isDragging = false;
}

void PatchbayConnectorComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* bay = getOwner();

    if (bay == nullptr)
        return;

    if (isDragging)
    {
        bay->dragConnector (e);
        return;
    }

    // A press without movement does nothing. The first real movement removes the connection and
    // turns this wire into the drag wire.
    if (e.getOffsetFromDragStart().isOrigin())
        return;

    isDragging = true;
    const int st = pinType[0], si = pinIndex[0], et = pinType[1], ei = pinIndex[1];
    bay->removeConnection (st, si, et, ei);

    const auto here = e.getEventRelativeTo (this).getPosition();
    const auto [toStart, toEnd] = getDistancesToEnds (here.x, here.y);

    // The end nearer the mouse is released and follows it: grabbing near the end pin frees the
    // end, and grabbing near the start pin frees the start.
    if (toEnd > toStart)
        bay->beginConnectorDrag (0, si, et, ei, e);
    else
        bay->beginConnectorDrag (st, si, 0, ei, e);
}

void PatchbayConnectorComponent::mouseUp (const juce::MouseEvent& e)
{
    // Only a press that became a drag ends one, so a plain click leaves the connection in place.
    if (! isDragging)
        return;

    if (auto* bay = getOwner())
        bay->endConnectorDrag (e);
}
} // namespace QxLib
