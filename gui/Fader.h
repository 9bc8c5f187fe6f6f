// The library's linear fader: a knob sliding along a track, a scale strip with ticks and labels
// beside it, a shared value bubble, mouse, wheel and popup-menu operation, listeners and a change
// broadcaster. What a position (0 bottom/left .. 1 top/right) means comes from the FaderScale the
// fader owns. The editor's dry and wet faders and the trigger table's popup faders are the skinned
// StyleFader variant. Message thread only.
#pragma once

#include "gui/FaderScale.h"
#include "gui/FaderStyle.h"
#include "gui/FaderValueBubble.h"
#include "gui/NestedTimerAutoStop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace QxLib
{
/** A coloured arrow with a text drawn over a fader's scale at a value. */
struct FaderNamedColour
{
    ScaleValue value;
    juce::String text;
    SkinColourReference colour;
};

class Fader : public juce::Component,
              public juce::ChangeBroadcaster,
              public juce::Timer
{
public:
    /** Told of value changes made by the user or by a notifying setScaleValue, and of the
        gestures around them. A fader holds its listeners weakly: a destroyed listener is never
        called, so a listener may die before the fader without unregistering. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void faderValueChanged (Fader* fader) = 0;
        virtual void faderGestureStarted (Fader*) {}
        virtual void faderGestureEnded (Fader*) {}

    private:
        JUCE_DECLARE_WEAK_REFERENCEABLE (Listener)
    };

    /** Takes over the scale, whose marks must already be built (a missing scale becomes the
        identity scale over 0..1). */
    Fader (const FaderStyle& style, std::unique_ptr<FaderScale> scale);

    /** Removes the shared value bubble if one is shown (whichever fader showed it). */
    ~Fader() override;

    /** Appends the listener unless it is already registered; null is ignored. */
    void addListener (Listener* listener);

    /** Removes the listener; nothing happens when it is not registered. */
    void removeListener (Listener* listener);
    int getNumListeners() const noexcept { return listeners.size(); }

    /** Moves the fader to the value's position. Refused (false, nothing changes) while the user
        drags the fader or less than 500 ms after a wheel change; true otherwise. */
    bool setScaleValue (ScaleValue value, bool sendNotification);

    ScaleValue getScaleValue() const;

    /** The scale's text of the current value, with unit. */
    juce::String getValueText() const;

    double getNormalisedPosition() const noexcept { return position; }
    FaderScale& getScale() noexcept { return *scale; }
    const FaderStyle& getStyle() const noexcept { return style; }

    /** A second, half-transparent knob at this position; negative hides it. */
    void setGhostPosition (double newGhostPosition);
    double getGhostPosition() const noexcept { return ghostPosition; }

    /** Adds or replaces a named coloured arrow over the scale. */
    void setMarker (const juce::String& name, ScaleValue value, const juce::String& text, const SkinColourReference& colour);
    void removeMarker (const juce::String& name);
    int getNumMarkers() const noexcept { return (int) markers.size(); }

    /** A horizontal fader takes wheel events only with Alt held unless this is set. */
    void setWheelWithoutAlt (bool shouldTakeWheel) noexcept { wheelWithoutAlt = shouldTakeWheel; }
    void setShowMinorMarks (bool shouldShow);

    bool isDragging() const noexcept { return dragging; }
    bool isGestureActive() const noexcept { return gestureActive; }

    //==============================================================================
    /** Pixels the knob can travel: the fader's length minus both borders and the knob. */
    int getTravel() const noexcept;

    /** The knob's pixel offset from the start of the track for a position. */
    int getPixelOffset (double positionToUse) const noexcept;

    juce::Rectangle<int> getTrackBounds() const noexcept;
    juce::Rectangle<int> getScaleBounds() const noexcept;
    juce::Rectangle<int> getKnobBounds (double positionToUse) const noexcept;
    juce::Rectangle<int> getInnerBounds() const noexcept;
    const juce::Path& getScalePath() const noexcept { return scalePath; }

    /** Where the value bubble is placed and what it reads; exposed for the editor's layout tests. */
    juce::Component* getBubbleHost() const noexcept { return bubbleHost.getComponent(); }
    juce::BubbleMessageComponent* getSharedBubble() const noexcept { return sharedBubble->bubble.get(); }
    bool isBubbleHostAnEditor() const noexcept { return bubbleHostIsEditor; }

    /** The value bubble's text: the value with unit, a single character padded with blanks. */
    juce::String getBubbleText() const;

    /** The popup menu of the scale's major marks (ids 1..n, texts label + unit). */
    juce::PopupMenu createMarksMenu() const;

    /** What choosing an item of the marks menu does. */
    void marksMenuItemChosen (int itemId);

    //==============================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

protected:
    virtual void drawKnob (juce::Graphics& g, juce::Rectangle<int> knobBounds);
    virtual void drawTrack (juce::Graphics& g);
    virtual void drawScale (juce::Graphics& g);
    virtual void rebuildScalePath (float fontHeight, const juce::Array<double>& majorPositions, bool withLabels,
                                   const juce::StringArray& labels, const juce::Array<double>& minorPositions);
    virtual void drawBorder (juce::Graphics& g);

    /** Shows the marks menu; the callback gets the chosen id (0 when dismissed) and is safe to
        call after the fader has gone. */
    virtual void showMarksMenu (const juce::PopupMenu& menu, std::function<void (int)> callback);

    /** Wall-clock milliseconds used for the 500 ms guard after wheel changes. */
    virtual juce::int64 getCurrentTimeMs() const;

    /** Shows the value bubble at the knob (run by the 20 ms popup timer). */
    void showValuePopup();

    FaderStyle style;
    double position = 0.0;
    double dragStartPosition = 0.0;
    double ghostPosition = -1.0;
    int dragStartX = 0, dragStartY = 0;
    bool fineDrag = false;
    bool dragging = false;
    juce::int64 lastTouchMs = 0;
    bool gestureActive = false;
    juce::Path scalePath;
    bool wheelWithoutAlt = false;
    bool showMinorMarks = true;
    std::map<juce::String, FaderNamedColour> markers;
    NestedTimerAutoStop popupTimer;
    std::unique_ptr<FaderScale> scale;
    juce::Component::SafePointer<juce::Component> bubbleHost;
    bool bubbleHostIsEditor = false;
    juce::SharedResourcePointer<FaderValueBubble> sharedBubble;
    juce::Array<juce::WeakReference<Listener>> listeners;

private:
    void triggerValuePopup();
    void snapPosition();
    void notifyChange();
    void startGesture();
    void endGesture();
    void resetToDefault();
    juce::Component* findBubbleHost() const;

    template <typename Callback>
    bool callListeners (Callback&& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
};
} // namespace QxLib
