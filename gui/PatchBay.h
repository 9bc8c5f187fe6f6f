// The library's wiring widget: pins at relative positions and wires that the user draws from pin
// to pin with the mouse. It knows nothing of audio: a pin is a (channel type, channel index, side)
// and a connection joins a side-0 (start) pin to a side-1 (end) pin. Subclasses choose the pin
// types, decide through canConnect which wires may exist and read the connections into their own
// model when the patch bay broadcasts a change (sent only for wires the user added or removed).
// The routing view of the audio pool (ConvArrayPatchbayIntern) derives from it, so the virtual
// operations below are an interface others build on. Message thread only.
#pragma once

#include "gui/ScopedValueListener.h"
#include "gui/SkinColourReference.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class PatchBay;
class PatchbayConnectorComponent;

/** One pin of a patch bay; owned by it. */
class PatchBayPin
{
public:
    PatchBayPin (int channelIndex, int channelType, int side, juce::Point<double> relativePosition,
                 const juce::String& label, PatchBay* owner);
    virtual ~PatchBayPin() = default;

    /** The pixel centre in the bay. */
    juce::Point<int> getCentre (const PatchBay& bay) const;
    bool matches (int type, int index, int side) const noexcept;
    int getChannelIndex() const noexcept { return channelIndex; }
    /** The pin square in the bay. */
    juce::Rectangle<int> getBounds (const PatchBay& bay) const;

    /** 0 start (a source), 1 end (a destination). */
    juce::int32 side;
    /** 0 inside the pin square, 1 left of it, 2 right of it, anything else no label. */
    juce::int32 labelPlacement = 0;
    juce::int32 channelIndex;
    juce::int32 channelType;
    juce::String label;
    /** Centre within the bay, x and y in 0..1. */
    juce::Point<double> relativePosition;
    PatchBay* owner;
};

class PatchBay : public juce::Component,
                 public juce::AsyncUpdater,
                 public juce::ChangeBroadcaster
{
public:
    /** A wire from a start pin to an end pin; owned by the patch bay. */
    struct Connection
    {
        Connection (int fromType_, int fromIndex_, int toType_, int toIndex_, bool isNew_ = true)
            : fromType (fromType_), fromIndex (fromIndex_), toType (toType_), toIndex (toIndex_), isNew (isNew_) {}

        bool equals (int ft, int fi, int tt, int ti) const noexcept
        {
            return fromType == ft && fromIndex == fi && toType == tt && toIndex == ti;
        }

        juce::int32 fromType, fromIndex, toType, toIndex;
        /** Set for connections made since the last clearNewFlags (wires the user drew). */
        bool isNew;
    };

    PatchBay();
    ~PatchBay() override;

    //==============================================================================
    /** Whether a wire from the first pin to the second may exist. Base: always. */
    virtual bool canConnect (int fromType, int fromIndex, int toType, int toIndex);
    /** Side length of a pin square. Base: 14. */
    virtual int getPinSize();
    /** Whether relative positions map into the area inset by one pin size. Base: true. */
    virtual bool usesInsetPinArea();
    /** Paints one pin (base: white square, 1-px black outline) and leaves the label colour set; an
        override may move side labels further out through extraLabelOffset. */
    virtual void drawPin (juce::Graphics& g, juce::Rectangle<int> pinArea, const PatchBayPin& pin, int& extraLabelOffset);
    /** Builds a wire's fill outline (with its arrow at the middle) and its wider hit area, between
        two points in the wire component's coordinates. */
    virtual void createWirePath (float x1, float y1, float x2, float y2, juce::Path& wire, juce::Path& hitArea);
    /** Paints a wire: a contrasting rim, then the wire colour. */
    virtual void drawWire (juce::Graphics& g, const juce::Path& wire, PatchbayConnectorComponent& wireComponent);
    /** Extra size of a wire component around its end points. Base: 8. */
    virtual int getWireMargin();
    /** Called by mouseDown when no pin is under the mouse. Base: nothing. */
    virtual void mouseDownOutsidePins (const juce::MouseEvent& e);

    //==============================================================================
    /** Takes ownership; a pin of channel type 0 is deleted instead. */
    void addPin (PatchBayPin* pin);
    PatchBayPin* findPin (int type, int index, int side) const;
    /** The first pin whose square contains the point, or null. */
    PatchBayPin* getPinAt (int x, int y);
    juce::Point<int> getPinCentre (juce::Point<double> relativePosition, const juce::Component& bay);

    /** Takes ownership and appends (an equal connection is stored again); sends a change message
        only when asked. */
    void addConnection (Connection* connection, bool sendChange);
    /** Deletes every equal connection and sends a change message. */
    void removeConnection (int fromType, int fromIndex, int toType, int toIndex);
    /** The isNew flag of the last equal connection; false when there is none. */
    bool isConnected (int fromType, int fromIndex, int toType, int toIndex) const;
    bool hasConnection (int fromType, int fromIndex, int toType, int toIndex) const;
    void clearNewFlags();
    /** Deletes all connections and pins (no change message). */
    void clear();
    /** Requests the coalesced synchronisation of the wire components with the connections. */
    void updateWires();
    PatchbayConnectorComponent* findWireFor (const Connection& connection) const;

    void beginConnectorDrag (int startType, int startIndex, int endType, int endIndex, const juce::MouseEvent& e);
    void dragConnector (const juce::MouseEvent& e);
    void endConnectorDrag (const juce::MouseEvent& e);

    const juce::OwnedArray<PatchBayPin>& getPins() const noexcept { return pins; }
    const juce::OwnedArray<Connection>& getConnections() const noexcept { return connections; }
    PatchbayConnectorComponent* getCurrentDragWire() const noexcept { return currentDragWire; }
    const SkinColourReference& getWireColour() const noexcept { return wireColour; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleAsyncUpdate() override;

    /** While true the wires are visible (pins always are). */
    juce::Value showConnections { juce::var (true) };

private:
    PatchbayConnectorComponent* currentDragWire = nullptr;
    juce::OwnedArray<PatchBayPin> pins;
    juce::OwnedArray<Connection> connections;
    SkinColourReference wireColour { "PatchBay::connectionWireColour", juce::Colour (0xFF008000) };
    ScopedValueListener valueListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchBay)
};

/** One wire, a child of its patch bay, always on top of its siblings. */
class PatchbayConnectorComponent : public juce::Component,
                                   public juce::SettableTooltipClient
{
public:
    PatchbayConnectorComponent (const SkinColourReference& wireColour, PatchBay* owner);

    /** Re-reads the end points, places the component around them (margin from the owner) and repaints. */
    void updateBounds();
    /** Re-reads the end points and updates the bounds only when one of them moved. */
    void refreshIfPinsMoved();

    void setStartPin (int type, int index);
    void setEndPin (int type, int index);
    int getStartType() const noexcept { return pinType[0]; }
    int getStartIndex() const noexcept { return pinIndex[0]; }
    int getEndType() const noexcept { return pinType[1]; }
    int getEndIndex() const noexcept { return pinIndex[1]; }
    bool joins (int startType, int startIndex, int endType, int endIndex) const noexcept;

    /** Sets the stored end points (a loose end keeps what is set here). */
    void setStartPoint (juce::Point<float> p) noexcept { startX = p.x; startY = p.y; }
    void setEndPoint (juce::Point<float> p) noexcept { endX = p.x; endY = p.y; }

    /** Distances from a point in this component's coordinates to the start and to the end. */
    std::pair<float, float> getDistancesToEnds (int x, int y);
    /** The end points in the patch bay's coordinates (from the pins where they exist). */
    void getEndPoints (float& x1, float& y1, float& x2, float& y2);

    const SkinColourReference& getColour() const noexcept { return colour; }
    const juce::Path& getWirePath() const noexcept { return wirePath; }
    bool isBeingDragged() const noexcept { return isDragging; }

    bool hitTest (int x, int y) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    /** Takes the end points from the pins that exist; true when a value changed. */
    bool readEndPoints();
    PatchBay* getOwner() const;
    void setPin (int end, int type, int index);

    juce::int32 pinType[2] { 0, 0 };
    juce::int32 pinIndex[2] { 0, 0 };
    SkinColourReference colour;
    float startX = 0, startY = 0, endX = 0, endY = 0;
    juce::Path wirePath;
    juce::Path hitPath;
    bool isDragging = false;
    juce::Component::SafePointer<juce::Component> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatchbayConnectorComponent)
};

/** The plain library patch bay: the base behaviour, nothing added. */
class InOutPatchBay : public PatchBay
{
};
} // namespace QxLib
