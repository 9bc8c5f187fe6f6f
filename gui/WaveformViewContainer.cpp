/*
 * Lays the controls out around the views and turns their movements into one visible range. A
 * request (requestVisibleRange, or a view's zoomDrag through showRequestedRange) only moves the
 * scroll bar and zoom slider. The scroll bar's asynchronous notification then reaches
 * scrollBarMoved, which calls setVisibleRange. That method clamps and stores the range, calls
 * visibleRangeChanged on each ZoomableWaveformViewModel view, broadcasts a change and pushes the
 * whole state to the linked containers. A zoom slider move recomputes the length and sets the
 * range at once.
 */
#include "gui/WaveformViewContainer.h"
#include "gui/ZoomableWaveformViewModel.h"

#include <cmath>

namespace QxLib
{
namespace
{
constexpr int scrollBarHeight = 16;
constexpr int sideSliderWidth = 16;
} // namespace

WaveformViewContainer::WaveformViewContainer()
    : scrollBar (std::make_unique<juce::ScrollBar> (false)),
      zoomSlider (std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)),
      sideSlider (std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox))
{
    scrollBar->setAutoHide (false);
    scrollBar->setRangeLimits (0.0, 1.0, juce::dontSendNotification);
    scrollBar->setCurrentRange (0.0, 1.0, juce::dontSendNotification);
    // resized reads this height, and the side slider's width set below, back as the thickness of
    // the two strips.
    scrollBar->setSize (0, scrollBarHeight);
    scrollBar->addListener (this);
    addAndMakeVisible (*scrollBar);

    zoomSlider->setRange (0.0, 1.0);
    zoomSlider->setValue (0.0, juce::dontSendNotification);
    zoomSlider->addListener (this);
    addAndMakeVisible (*zoomSlider);

    sideSlider->setRange (0.0, 1.0);
    sideSlider->setSize (sideSliderWidth, 0);
    sideSlider->addListener (this);
    addAndMakeVisible (*sideSlider);
}

WaveformViewContainer::~WaveformViewContainer()
{
    // Links go first; the owned children are then deleted, each removing itself from this
    // component.
    clearLinkedContainers();
    sideSlider.reset();
    zoomSlider.reset();
    scrollBar.reset();
    views.clear();
}

void WaveformViewContainer::addView (std::unique_ptr<juce::Component> view)
{
    if (view == nullptr)
        return;

    // Without this the view's range getters and pixel mapping fall back to the whole sound.
    if (auto* model = dynamic_cast<ZoomableWaveformViewModel*> (view.get()))
        model->container = this;

    addAndMakeVisible (*view);
    views.add (view.release());
    // Gives the new view its size straight away.
    resized();
}

void WaveformViewContainer::addLinkedContainer (WaveformViewContainer& follower)
{
    if (&follower != this)
        linkedContainers.add (new juce::Component::SafePointer<WaveformViewContainer> (&follower));
}

void WaveformViewContainer::clearLinkedContainers()
{
    // The OwnedArray deletes only the SafePointer holders, never the linked containers themselves.
    for (int i = linkedContainers.size(); --i >= 0;)
        linkedContainers.remove (i);
}

void WaveformViewContainer::setVisibleRange (double start, double length)
{
    // The inputs are compared with the stored, already clamped values. This also ends the chain
    // between two containers linked both ways: the follower's sync calls back with the leader's
    // own values, which match.
    if (start == visibleStart && length == visibleLength)
        return;

    visibleLength = juce::jlimit (minimumLength, 1.0, length);
    visibleStart = juce::jlimit (0.0, 1.0, start);

    // The window is moved back rather than shrunk: start 0.95 with length 0.2 becomes start 0.8.
    if (visibleStart + visibleLength > 1.0)
        visibleStart = 1.0 - visibleLength;

    for (auto* view : views)
        if (auto* model = dynamic_cast<ZoomableWaveformViewModel*> (view))
            model->visibleRangeChanged();

    sendChangeMessage();
    syncLinkedContainers();
}

void WaveformViewContainer::requestVisibleRange (double start, double length)
{
    // A start before 0 keeps its end where it was: start -0.1 with length 0.3 becomes 0 with 0.2.
    if (start < 0.0)
    {
        length += start;
        start = 0.0;
    }

    // maximumStart leaves room for the minimum length, and an overlong request is then cut at the
    // end: 0.9 with 0.2 becomes 0.9 with 0.1.
    start = juce::jmin (start, maximumStart);
    length = juce::jmax (length, minimumLength);

    if (start + length > 1.0)
        length = 1.0 - start;

    showRequestedRange (start, length);
}

void WaveformViewContainer::showRequestedRange (double start, double length)
{
    scrollBar->setCurrentRange (start, length, juce::sendNotificationAsync);

    // This inverts L = 0.0001^z: L = 0.01 gives z = 0.5 and L = 1 gives 0; a z outside 0..1 leaves
    // the slider where it is.
    const double z = std::log (length) / std::log (minimumLength);

    if (z >= 0.0 && z <= 1.0)
        zoomSlider->setValue (z, juce::sendNotificationAsync);
}

void WaveformViewContainer::syncLinkedContainers()
{
    for (auto* holder : linkedContainers)
    {
        auto* other = holder->getComponent();

        if (other == nullptr)
            continue;

        // These are copied without notification so the follower's own listeners don't react; its
        // range is then set directly.
        other->zoomSlider->setValue (zoomSlider->getValue(), juce::dontSendNotification);
        other->sideSlider->setValue (sideSlider->getValue(), juce::dontSendNotification);
        other->scrollBar->setCurrentRange (scrollBar->getCurrentRange(), juce::dontSendNotification);
        other->setVisibleRange (visibleStart, visibleLength);
    }
}

void WaveformViewContainer::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == scrollBar.get())
        setVisibleRange (newRangeStart, scrollBar->getCurrentRangeSize());
}

void WaveformViewContainer::sliderValueChanged (juce::Slider* slider)
{
    if (slider != zoomSlider.get())
        return;

    const double length = std::pow (minimumLength, zoomSlider->getValue());
    // The window keeps its centre: start 0.2, size 0.4 and z 0.5 give length 0.01 and start 0.395,
    // so the centre stays at 0.4.
    const double start = (scrollBar->getCurrentRangeSize() - length) * 0.5 + scrollBar->getCurrentRangeStart();

    scrollBar->setCurrentRange (start, length, juce::sendNotificationAsync);
    // The scroll bar has already constrained the new window to its 0..1 limits, so the range is
    // taken back from it.
    setVisibleRange (scrollBar->getCurrentRangeStart(), scrollBar->getCurrentRangeSize());
}

void WaveformViewContainer::resized()
{
    const int H = scrollBar->getHeight();
    const int R = sideSlider->getWidth();
    const int W = getWidth() - R;
    // The zoom slider takes 30% of the width left of the side slider: a 416-pixel container gives
    // W 400, Z 120 and a scroll bar 280 wide.
    const int Z = W * 3 / 10;

    scrollBar->setBounds (0, getHeight() - H, W - Z, H);
    zoomSlider->setBounds (W - Z, getHeight() - H, Z, H);
    sideSlider->setBounds (getWidth() - R, 0, R, getHeight() - H);

    // The views are stacked over the same area, 3 pixels clear of the bottom strip.
    for (auto* view : views)
        view->setBounds (0, 0, W, getHeight() - H - 3);
}
} // namespace QxLib
