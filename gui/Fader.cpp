/*
 * Implements a linear fader whose normalised position in 0..1 is turned into values by its owned
 * scale, and drawn as a knob on a track beside a prebuilt path of ticks and labels. Mouse, wheel,
 * double-click and menu input change the position. notifyChange then opens a gesture if none is
 * active, calls the weakly held listeners and the change broadcaster, and arms a 2 s timer that
 * ends a gesture no drag holds. Input also starts a short popup timer that shows one value bubble
 * shared by all faders. Listener callbacks may delete the fader, so callers check a SafePointer
 * before touching members afterwards.
 */
#include "gui/Fader.h"
#include "gui/ValueBubbleHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace QxLib
{
namespace
{
// Popup delay before the bubble appears; the two following values are the idle time after which a
// non-drag gesture ends and how long the bubble stays; bubbleOffset is pixels from the knob
// centre.
constexpr int popupDelayMs = 20;
constexpr int gestureTimeoutMs = 2000;
constexpr int bubbleShowMs = 2000;
constexpr int bubbleOffset = 20;
// setScaleValue refuses outside values for this long after a wheel change.
constexpr juce::int64 touchGuardMs = 500;

// Wheel steps per unit of wheel delta, in single precision.
constexpr float wheelStep = 0.05f;
constexpr float fineWheelStep = 0.0125f;
// Per-pixel movement is multiplied by this (one eighth) while a fine key is held in fine drag
// mode.
constexpr double fineDragFactor = 0.125;

// Shift or Ctrl selects the fine wheel step and the fine drag factor.
bool isFineModifier (const juce::ModifierKeys& mods)
{
    return mods.isShiftDown() || mods.isCtrlDown();
}
} // namespace

Fader::Fader (const FaderStyle& newStyle, std::unique_ptr<FaderScale> newScale)
    : style (newStyle)
    , scale (std::move (newScale))
{
    // A null scale is replaced by a default one whose marks are built here, so the assertion below
    // holds for it too.
    if (scale == nullptr)
    {
        scale = std::make_unique<FaderScale>();
        scale->updateMarks();
    }

    jassert (scale->areMarksBuilt()); // the owner builds the marks before handing the scale over
    // The popup timer only calls showValuePopup; because triggerValuePopup leaves a running timer
    // alone, a burst of inputs within 20 ms shows the bubble once.
    popupTimer.callback = [this]
    { showValuePopup(); };
}

Fader::~Fader()
{
    // Both timers stop first so no callback reaches a fader being destroyed.
    popupTimer.stopTimer();
    stopTimer();
    sharedBubble->bubble.reset();
    bubbleHost = nullptr;
}

void Fader::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // Duplicates are found by comparing the pointer each weak reference still holds.
    for (auto& l : listeners)
        if (l.get() == listener)
            return;

    listeners.add (listener);
}

void Fader::removeListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // Walks backwards so removing an entry does not skip the next one; every matching entry is
    // removed.
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference (i).get() == listener)
            listeners.remove (i);
}

template <typename Callback>
bool Fader::callListeners (Callback&& callback)
{
    // Walks from the end and reclamps i after each call, because a listener may add or remove
    // listeners while it is being called. Returns false as soon as a callback has destroyed this
    // fader, so callers must then return without touching members.
    juce::Component::SafePointer<Fader> safeThis (this);

    for (int i = listeners.size() - 1; i >= 0; --i)
    {
        i = juce::jmin (i, listeners.size() - 1);

        if (i < 0)
            break;

        if (auto* listener = listeners.getReference (i).get())
        {
            callback (*listener);

            if (safeThis == nullptr)
                return false;
        }
        else
        {
            listeners.remove (i); // a listener that was destroyed without unregistering
        }
    }

    return true;
}

//==============================================================================
ScaleValue Fader::getScaleValue() const
{
    return scale->positionToValue (position);
}

juce::String Fader::getValueText() const
{
    return scale->getText (getScaleValue(), true);
}

bool Fader::setScaleValue (ScaleValue value, bool sendNotification)
{
    // Outside values are ignored while the user drags or within touchGuardMs of the last wheel
    // change, so they cannot move the knob away from the user's input.
    if (dragging || getCurrentTimeMs() - lastTouchMs < touchGuardMs)
        return false;

    const double p = scale->valueToPosition (value);

    // An unchanged position counts as success but sends no notification and no repaint.
    if (p == position)
        return true;

    position = p;

    if (sendNotification)
    {
        juce::Component::SafePointer<Fader> safeThis (this);
        notifyChange();

        // A listener deleted the fader; the position was still set, so this reports true.
        if (safeThis == nullptr)
            return true;
    }

    repaint();

    // The bubble is refreshed only when it is visible and this fader was the last to show it, so a
    // value change never takes over another fader's bubble.
    if (auto* bubble = sharedBubble->bubble.get())
        if (bubble->isVisible() && sharedBubble->owner == this)
            triggerValuePopup();

    return true;
}

void Fader::setGhostPosition (double newGhostPosition)
{
    ghostPosition = newGhostPosition;
    repaint();
}

void Fader::setMarker (const juce::String& name, ScaleValue value, const juce::String& text, const SkinColourReference& colour)
{
    markers.erase (name);
    markers.emplace (name, FaderNamedColour { value, text, colour });
    repaint();
}

void Fader::removeMarker (const juce::String& name)
{
    markers.erase (name);
    repaint();
}

void Fader::setShowMinorMarks (bool shouldShow)
{
    showMinorMarks = shouldShow;
    resized();
    repaint();
}

juce::int64 Fader::getCurrentTimeMs() const
{
    return juce::Time::currentTimeMillis();
}

//==============================================================================
int Fader::getTravel() const noexcept
{
    // Example: vertical, height 200, border 2 and knobLength 20 give 200 - 4 - 20 = 176 pixels of
    // travel.
    return (style.vertical ? getHeight() : getWidth()) - 2 * style.border - style.knobLength;
}

int Fader::getPixelOffset (double positionToUse) const noexcept
{
    const double travel = getTravel();
    // Vertical faders invert the position because pixel y grows downwards: position 1 gives offset
    // 0 at the top. With travel 176, position 0.25 gives round(176 * 0.75) = 132.
    return juce::roundToIntAccurate (style.vertical ? travel * (1.0 - positionToUse) : travel * positionToUse);
}

juce::Rectangle<int> Fader::getTrackBounds() const noexcept
{
    const int w = getWidth(), h = getHeight(), b = style.border, s = style.scaleWidth;

    // The scale strip is scaleWidth thick on the side chosen by scaleOnLeft (top for horizontal);
    // the track takes the rest inside the border.
    if (style.vertical)
        return { style.scaleOnLeft ? s : b, b, w - s - b, h - 2 * b };

    return { b, style.scaleOnLeft ? s : b, w - 2 * b, h - s - b };
}

juce::Rectangle<int> Fader::getScaleBounds() const noexcept
{
    const int w = getWidth(), h = getHeight(), b = style.border, s = style.scaleWidth;

    if (style.vertical)
        return { style.scaleOnLeft ? b : w - s, b, s - b, h - 2 * b };

    return { b, style.scaleOnLeft ? b : h - s, w - 2 * b, s - b };
}

juce::Rectangle<int> Fader::getKnobBounds (double positionToUse) const noexcept
{
    const auto track = getTrackBounds();
    const int offset = getPixelOffset (positionToUse);

    if (style.vertical)
        return { track.getX(), track.getY() + offset, track.getWidth(), style.knobLength };

    return { track.getX() + offset, track.getY(), style.knobLength, track.getHeight() };
}

juce::Rectangle<int> Fader::getInnerBounds() const noexcept
{
    const int b = style.border;
    return { b, b, getWidth() - 2 * b, getHeight() - 2 * b };
}

//==============================================================================
void Fader::paint (juce::Graphics& g)
{
    drawBorder (g);
    drawTrack (g);
    drawScale (g);

    // A negative ghost position hides the ghost; otherwise it is drawn half transparent before the
    // real knob so the real one lies on top.
    if (ghostPosition >= 0.0)
    {
        g.beginTransparencyLayer (0.5f);
        drawKnob (g, getKnobBounds (ghostPosition));
        g.endTransparencyLayer();
    }

    drawKnob (g, getKnobBounds (position));

    const auto strip = getScaleBounds();

    for (auto& [name, marker] : markers)
    {
        // Border plus half the knob plus the offset puts the arrow where the knob centre would be
        // at the marker's value; 0.5 centres it on that pixel.
        const float t = (float) (style.border + style.knobLength / 2 + getPixelOffset (scale->valueToPosition (marker.value))) + 0.5f;
        const auto colour = marker.colour.getColour();
        juce::Line<float> arrow;

        // The arrow crosses the scale strip and points towards the track.
        if (style.vertical)
            arrow = style.scaleOnLeft ? juce::Line<float> ((float) strip.getX(), t, (float) strip.getRight(), t)
                                      : juce::Line<float> ((float) strip.getRight(), t, (float) strip.getX(), t);
        else
            arrow = style.scaleOnLeft ? juce::Line<float> (t, (float) strip.getY(), t, (float) strip.getBottom())
                                      : juce::Line<float> (t, (float) strip.getBottom(), t, (float) strip.getY());

        g.setColour (colour);
        g.drawArrow (arrow, 15.0f, 20.0f, 15.0f);

        const float r = colour.getFloatRed(), gr = colour.getFloatGreen(), bl = colour.getFloatBlue();
        // A perceived-brightness estimate from weighted squared channels picks black text on
        // bright arrows and white on dark ones.
        const bool bright = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * bl * bl) > 0.5f;
        g.setColour (bright ? juce::Colours::black : juce::Colours::white);

        const int ti = (int) t;

        if (style.vertical)
        {
            g.setFont (10.0f);
            g.drawFittedText (marker.text, strip.getX() + (style.scaleOnLeft ? 0 : 9), ti - 4, strip.getWidth() - 10, 10,
                              juce::Justification::centred, 1, 0.5f);
        }
        else
        {
            g.setFont ((float) (strip.getHeight() - 9));
            g.drawFittedText (marker.text, ti - 7, strip.getY() + (style.scaleOnLeft ? 0 : 9), 14, strip.getHeight() - 9,
                              juce::Justification::centred, 1, 0.5f);
        }
    }
}

void Fader::drawBorder (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffff0000));

    // One one-pixel rectangle per border pixel, each inset by one more, fills the border band.
    for (int i = 0; i < style.border; ++i)
        g.drawRect (i, i, getWidth() - 2 * i, getHeight() - 2 * i, 1);
}

void Fader::drawTrack (juce::Graphics& g)
{
    g.setColour (style.lineColour.getColour());

    const auto track = getTrackBounds();
    const int halfKnob = style.knobLength / 2;

    if (style.vertical)
    {
        // The line stops half a knob short of each end, so it runs between the knob centres at
        // positions 0 and 1; a track too short for that draws nothing.
        const int length = track.getHeight() - 2 * halfKnob;

        if (length > 0)
            g.fillRect (track.getCentreX(), track.getY() + halfKnob, 1, length);
    }
    else
    {
        const int length = track.getWidth() - 2 * halfKnob;

        if (length > 0)
            g.fillRect (track.getX() + halfKnob, track.getCentreY(), length, 1);
    }
}

void Fader::drawScale (juce::Graphics& g)
{
    g.setColour (style.lineColour.getColour());
    g.fillPath (scalePath);
}

void Fader::drawKnob (juce::Graphics& g, juce::Rectangle<int> knobBounds)
{
    g.setColour (juce::Colours::green);
    g.drawRect (getTrackBounds(), 1);
    g.setColour (juce::Colour (0xff7fffd4));
    g.drawRect (getScaleBounds(), 1);
    g.setColour (juce::Colours::black);
    g.drawRect (knobBounds, 1);

    if (style.vertical)
        g.fillRect (knobBounds.getX(), knobBounds.getCentreY(), knobBounds.getWidth(), 1);
    else
        g.fillRect (knobBounds.getCentreX(), knobBounds.getY(), 1, knobBounds.getHeight());

    g.drawText (juce::String (position), knobBounds.reduced (2, 0), juce::Justification::centred, false);
}

void Fader::resized()
{
    // Tick positions depend on the component size, so the path is rebuilt here and when minor
    // marks are toggled; paint only fills it.
    rebuildScalePath (style.fontHeight, scale->getMajorPositions(), true, scale->getLabels(), scale->getMinorPositions());
}

void Fader::rebuildScalePath (float fontHeight, const juce::Array<double>& majorPositions, bool withLabels,
                              const juce::StringArray& labels, const juce::Array<double>& minorPositions)
{
    // A scaleWidth of 0 leaves the path empty, so drawScale draws nothing.
    scalePath.clear();

    if (style.scaleWidth == 0)
        return;

    const auto strip = getScaleBounds();
    juce::Rectangle<int> tickZone (strip), labelZone;

    // Vertical strips give about two thirds of the width to labels and one third to ticks next to
    // the track; horizontal strips split the height in halves. Example: width 30 with the scale on
    // the left gives labels 19 pixels wide and ticks from x + 20.
    if (withLabels)
    {
        if (style.vertical)
        {
            const int l = strip.getWidth();

            if (style.scaleOnLeft)
            {
                labelZone = strip.withWidth (2 * l / 3 - 1);
                tickZone = strip.withTrimmedLeft (2 * l / 3);
            }
            else
            {
                tickZone = strip.withWidth (l / 3);
                labelZone = strip.withTrimmedLeft (l / 3 + 1);
            }
        }
        else
        {
            const int h = strip.getHeight();

            if (style.scaleOnLeft)
            {
                labelZone = strip.withHeight (h / 2);
                tickZone = strip.withTrimmedTop (h / 2);
            }
            else
            {
                tickZone = strip.withHeight (h / 2);
                labelZone = strip.withTrimmedTop (h / 2);
            }
        }
    }

    // Offsets start at the knob centre, matching the marker arrows drawn in paint.
    const int origin = style.border + style.knobLength / 2;
    const juce::Font font (fontHeight);

    for (int i = 0; i < majorPositions.size(); ++i)
    {
        const int t = origin + getPixelOffset (majorPositions.getUnchecked (i));

        if (style.vertical)
            scalePath.addRectangle (tickZone.getX(), t, tickZone.getWidth(), 1);
        else
            scalePath.addRectangle (t, tickZone.getY(), 1, tickZone.getHeight());

        // Marks beyond the label list get a tick without text.
        if (! withLabels || i >= labels.size())
            continue;

        auto label = labels[i];
        juce::GlyphArrangement glyphs;

        if (style.vertical)
        {
            float x = (float) labelZone.getX();
            float width = (float) labelZone.getWidth();

            // A leading minus is drawn as a short dash rectangle at the tick, and the rest of the
            // label is moved right by a third of the font height to make room for it.
            if (label.startsWith ("-"))
            {
                label = label.substring (1);
                x += fontHeight / 3.0f;
                width -= fontHeight / 3.0f;
                scalePath.addRectangle (labelZone.getX() + 1, t, (int) (fontHeight * 0.3f), 1);
            }

            // The 100-pixel high box centred on the tick lets the fitted text centre vertically on
            // it.
            glyphs.addFittedText (font, label, x, (float) (t - 50), width, 100.0f,
                                  style.scaleOnLeft ? juce::Justification::centredRight : juce::Justification::centredLeft, 1, 0.5f);
        }
        else
        {
            glyphs.addFittedText (font, label, (float) (t - 50), (float) labelZone.getY(), 100.0f, (float) labelZone.getHeight(),
                                  style.scaleOnLeft ? juce::Justification::centredBottom : juce::Justification::centredTop, 1, 0.5f);
        }

        // Glyph outlines go into the same path, so drawScale fills ticks and labels in one colour.
        glyphs.createPath (scalePath);
    }

    if (! showMinorMarks)
        return;

    for (auto p : minorPositions)
    {
        const int t = origin + getPixelOffset (p);

        if (style.vertical)
        {
            const int d = tickZone.getWidth();
            // Minor ticks take the half of the tick zone next to the track; width 10 with the
            // scale on the left gives a 5-pixel tick starting 5 pixels in.
            scalePath.addRectangle (tickZone.getX() + (style.scaleOnLeft ? d / 2 : 0), t, d - d / 2, 1);
        }
        else
        {
            const int e = tickZone.getHeight();
            scalePath.addRectangle (t, tickZone.getY() + (style.scaleOnLeft ? e / 2 : 0), 1, e - e / 2);
        }
    }
}

//==============================================================================
void Fader::triggerValuePopup()
{
    // A running timer is left alone, so repeated triggers do not keep delaying the bubble.
    if (! popupTimer.isTimerRunning())
        popupTimer.startTimer (popupDelayMs);
}

void Fader::snapPosition()
{
    // Snaps to the first mark that lands on the same pixel as the knob, so marks can be hit
    // exactly with the mouse; with a positive value step the value is then constrained by the
    // scale and turned back into a position.
    const int pixel = getPixelOffset (position);

    for (auto p : scale->getAllPositions())
    {
        if (getPixelOffset (p) == pixel)
        {
            position = p;
            break;
        }
    }

    if (scale->getValueStep() > 0.0)
        position = scale->valueToPosition (scale->constrainValue (scale->positionToValue (position)));
}

void Fader::startGesture()
{
    if (gestureActive)
        return;

    gestureActive = true;
    callListeners ([this] (Listener& l)
                   { l.faderGestureStarted (this); });
}

void Fader::endGesture()
{
    if (! gestureActive)
        return;

    gestureActive = false;
    callListeners ([this] (Listener& l)
                   { l.faderGestureEnded (this); });
}

void Fader::notifyChange()
{
    // A change made outside any gesture opens one; the timer started below ends it 2 s after that
    // first change, since later changes find the gesture active and do not restart the timer.
    const bool wasActive = gestureActive;

    if (! wasActive)
    {
        gestureActive = true;

        if (! callListeners ([this] (Listener& l)
                             { l.faderGestureStarted (this); }))
            return;
    }

    if (! callListeners ([this] (Listener& l)
                         { l.faderValueChanged (this); }))
        return;

    if (! wasActive)
        startTimer (gestureTimeoutMs);

    // The change broadcast goes out only after every listener ran and the fader survived them.
    sendChangeMessage();
}

void Fader::timerCallback()
{
    // A gesture held by a drag is left for mouseUp to end; the timer stops either way.
    if (gestureActive && ! dragging)
    {
        juce::Component::SafePointer<Fader> safeThis (this);
        endGesture();

        if (safeThis == nullptr)
            return;
    }

    stopTimer();
}

void Fader::resetToDefault()
{
    // Sets position directly rather than through setScaleValue, so a reset is never refused by the
    // drag or wheel guard.
    const double p = scale->valueToPosition (scale->getDefaultValue());

    if (p != position)
    {
        position = p;
        repaint();
        notifyChange();
    }
}

//==============================================================================
juce::PopupMenu Fader::createMarksMenu() const
{
    juce::PopupMenu menu;
    const auto unit = scale->getUnit();
    const auto& labels = scale->getLabels();

    // Ids start at 1 because a dismissed menu reports 0; marksMenuItemChosen maps an id back to
    // index id - 1.
    for (int i = 0; i < labels.size(); ++i)
        menu.addItem (i + 1, labels[i] + unit);

    return menu;
}

void Fader::marksMenuItemChosen (int itemId)
{
    const auto& marks = scale->getMajorMarks();

    // Ids outside the major marks, including 0 from a dismissed menu, are ignored; item ids come
    // from the labels but are resolved against the major marks by index.
    if (itemId < 1 || itemId > marks.size())
        return;

    juce::Component::SafePointer<Fader> safeThis (this);
    setScaleValue (marks.getReference (itemId - 1), true);

    // The notification may have deleted the fader, hence the check before the popup.
    if (safeThis != nullptr)
        triggerValuePopup();
}

void Fader::showMarksMenu (const juce::PopupMenu& menu, std::function<void (int)> callback)
{
    juce::PopupMenu copy (menu);
    // The const menu is copied because showMenuAsync is not a const member.
    copy.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), std::move (callback));
}

void Fader::mouseEnter (const juce::MouseEvent&)
{
    triggerValuePopup();
}

void Fader::mouseDown (const juce::MouseEvent& e)
{
    const auto mods = e.mods;
    juce::Component::SafePointer<Fader> safeThis (this);

    // Ctrl with Alt does nothing but show the bubble.
    if (mods.isCtrlDown() && mods.isAltDown())
    {
    }
    else if (mods.isRightButtonDown() || mods.isCtrlDown())
    {
        dragging = false;
        // The callback captures a SafePointer, so a choice made after the fader is gone does
        // nothing.
        showMarksMenu (createMarksMenu(), [safeThis] (int itemId)
                       {
                           if (auto* fader = safeThis.getComponent())
                               fader->marksMenuItemChosen (itemId); });
    }
    else if (mods.withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::altModifier))
    {
        resetToDefault();
    }
    else
    {
        dragging = true;
        // Starting the gesture runs listeners, which may delete the fader.
        startGesture();

        if (safeThis == nullptr)
            return;

        dragStartX = juce::roundToInt (e.position.x);
        dragStartY = juce::roundToInt (e.position.y);
        fineDrag = false;
        // Drag moves are measured from these values until fine mode rebases them.
        dragStartPosition = position;
    }

    if (safeThis != nullptr)
        triggerValuePopup();
}

void Fader::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const int mouseX = e.getPosition().x;
    const int mouseY = e.getPosition().y;
    // The vertical delta is inverted so that dragging up raises the position.
    const int delta = style.vertical ? dragStartY - mouseY : mouseX - dragStartX;
    const int travel = getTravel();
    const bool fineKey = isFineModifier (e.mods);

    if (travel == 0)
    {
        position = 0.0;
    }
    else
    {
        double d = (double) delta / (double) travel;
        // A coarse drag is absolute from the drag start. In fine mode the start is rebased on each
        // move and the delta is added to the current position, scaled by 1/8 while Shift or Ctrl
        // is held. Example: travel 176 and 22 pixels up give 0.125, or 0.015625 with the fine key.
        d = fineDrag ? d * (fineKey ? fineDragFactor : 1.0) + position : d + dragStartPosition;

        // Clamped moves neither snap nor rebase the drag start.
        if (d < 0.0)
        {
            position = 0.0;
        }
        else if (d > 1.0)
        {
            position = 1.0;
        }
        else if (! fineDrag && ! fineKey)
        {
            position = d;
            snapPosition();
        }
        else
        {
            fineDrag = true;
            dragStartX = mouseX;
            dragStartY = mouseY;
            position = d;
        }
    }

    juce::Component::SafePointer<Fader> safeThis (this);
    repaint();
    // Every drag event notifies, even when the position did not change.
    notifyChange();

    if (safeThis != nullptr)
        triggerValuePopup();
}

void Fader::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    // This also ends a gesture opened by an earlier non-drag change before its timer fires.
    endGesture();
}

void Fader::mouseDoubleClick (const juce::MouseEvent&)
{
    juce::Component::SafePointer<Fader> safeThis (this);
    resetToDefault();

    if (safeThis != nullptr)
        triggerValuePopup();
}

void Fader::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Horizontal faders hand the wheel to the base class, which passes it to the parent, unless
    // Alt is held or wheelWithoutAlt is set.
    if (! style.vertical && ! e.mods.isAltDown() && ! wheelWithoutAlt)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    // Reversed wheels are flipped; a purely horizontal wheel uses deltaX instead.
    float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;

    if (wheel.deltaY == 0.0f)
        delta = wheel.deltaX;

    const double before = position;
    // Example: deltaY 0.5 moves by 0.025, or by 0.00625 with Shift or Ctrl, then snaps like a
    // coarse drag.
    position = juce::jlimit (0.0, 1.0, position + (double) (delta * (isFineModifier (e.mods) ? fineWheelStep : wheelStep)));
    snapPosition();

    juce::Component::SafePointer<Fader> safeThis (this);

    if (position != before)
    {
        repaint();
        // Starts the guard window that setScaleValue checks.
        lastTouchMs = getCurrentTimeMs();
        notifyChange();
    }

    if (safeThis != nullptr)
        triggerValuePopup();
}

//==============================================================================
juce::String Fader::getBubbleText() const
{
    const auto text = scale->getText (getScaleValue(), true);
    return text.length() == 1 ? " " + text + " " : text;
}

juce::Component* Fader::findBubbleHost() const
{
    // Prefers the nearest ValueBubbleHost ancestor, then the nearest plugin editor, then the
    // nearest top-level window, then the outermost ancestor; null when the fader has no parent.
    juce::Component* topmost = nullptr;

    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        if (dynamic_cast<ValueBubbleHost*> (c) != nullptr)
            return c;

        topmost = c;
    }

    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::AudioProcessorEditor*> (c) != nullptr)
            return c;

    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TopLevelWindow*> (c) != nullptr)
            return c;

    return topmost;
}

void Fader::showValuePopup()
{
    auto& shared = *sharedBubble;
    juce::Component* host = nullptr;

    if (style.bubbleInEditor)
    {
        // The host is looked up once and cached; if it is deleted, the SafePointer becomes null
        // and the next popup looks it up again.
        if (bubbleHost == nullptr)
        {
            bubbleHost = findBubbleHost();
            // True only when the host is a ValueBubbleHost.
            bubbleHostIsEditor = dynamic_cast<ValueBubbleHost*> (bubbleHost.getComponent()) != nullptr;
        }

        host = bubbleHost.getComponent();
    }

    // A bubble left in another window (or on the desktop) is made anew where this fader shows it.
    if (shared.bubble != nullptr && shared.bubble->getParentComponent() != host)
        shared.bubble.reset();

    if (shared.bubble == nullptr)
    {
        shared.bubble = std::make_unique<juce::BubbleMessageComponent>();
        shared.bubble->setAlwaysOnTop (true);

        // Without a host the bubble becomes its own desktop window that ignores key presses.
        if (host != nullptr)
            host->addChildComponent (*shared.bubble);
        else
            shared.bubble->addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses);

        shared.bubble->setVisible (true);
    }

    auto& bubble = *shared.bubble;
    // Recording the owner lets setScaleValue tell whether the bubble shows this fader's value.
    shared.owner = this;

    auto centre = getKnobBounds (position).getCentre();

    if (style.vertical)
    {
        centre.x += style.scaleOnLeft ? -bubbleOffset : bubbleOffset;
        bubble.setAllowedPlacement (style.scaleOnLeft ? juce::BubbleComponent::left : juce::BubbleComponent::right);
    }
    else
    {
        centre.y += style.scaleOnLeft ? -bubbleOffset : bubbleOffset;
        bubble.setAllowedPlacement (style.scaleOnLeft ? juce::BubbleComponent::above : juce::BubbleComponent::below);
    }

    const auto text = getBubbleText();
    const juce::Rectangle<int> target (centre.x - 1, centre.y - 1, 3, 3);
    // showAt takes a target in its parent's coordinates, so the 3x3 target around the offset point
    // is converted into the host or, for a desktop bubble, to screen coordinates.
    const auto targetInHost = host != nullptr ? host->getLocalArea (this, target) : localAreaToGlobal (target);

    // The bubble hides after 2 s; the two false flags keep it from closing on a click and from
    // deleting itself, since the shared record owns it.
    bubble.showAt (targetInHost, juce::AttributedString (text), bubbleShowMs, false, false);
    bubble.toFront (false);
}
} // namespace QxLib
