// Hosts one or more zoomable waveform views stacked on top of each other, with a horizontal scroll
// bar and a zoom slider below them and a vertical side slider on the right. It owns the visible
// range (a window inside 0..1 of the whole sound, at least 0.0001 long) and keeps the containers
// linked to it in step. The zoom slider holds the exponent z of the visible length L = 0.0001^z.
// The cached-audio views and the cue-point editor live in these. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class WaveformViewContainer : public juce::Component,
                              public juce::ScrollBar::Listener,
                              public juce::Slider::Listener,
                              public juce::ChangeBroadcaster
{
public:
    static constexpr double minimumLength = 0.0001;
    static constexpr double maximumStart = 0.9999;

    WaveformViewContainer();
    ~WaveformViewContainer() override;

    /** Takes the view and shows it; when it is a ZoomableWaveformViewModel it is told this container. */
    void addView (std::unique_ptr<juce::Component> view);
    int getNumViews() const noexcept { return views.size(); }
    juce::Component* getView (int index) const noexcept { return views[index]; }

    /** Makes the other container follow this one's range, sliders and scroll bar. A container
        that is deleted later is skipped. */
    void addLinkedContainer (WaveformViewContainer& follower);
    void clearLinkedContainers();

    /** Stores the range (nothing when both values are unchanged), clamps it into 0..1 with a length of
        0.0001..1, tells the views, sends a change message and brings the linked containers along. */
    void setVisibleRange (double start, double length);

    /** Clamps the request and moves the scroll bar and the zoom slider; the range itself follows
        when the scroll bar's asynchronous notification arrives. */
    void requestVisibleRange (double start, double length);

    /** Copies the sliders, the scroll bar and the range to every linked container still alive. */
    void syncLinkedContainers();

    double getVisibleStart() const noexcept { return visibleStart; }
    double getVisibleLength() const noexcept { return visibleLength; }

    juce::ScrollBar& getScrollBar() noexcept { return *scrollBar; }
    juce::Slider& getZoomSlider() noexcept { return *zoomSlider; }
    juce::Slider& getSideSlider() noexcept { return *sideSlider; }

    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}

    void resized() override;

private:
    friend class ZoomableWaveformViewModel;

    /** Puts an already clamped range on the scroll bar (notifying asynchronously when it moved)
        and its zoom exponent on the zoom slider. */
    void showRequestedRange (double start, double length);

    juce::OwnedArray<juce::Component> views;
    std::unique_ptr<juce::ScrollBar> scrollBar;
    std::unique_ptr<juce::Slider> zoomSlider;
    std::unique_ptr<juce::Slider> sideSlider;
    double visibleStart = 0.0;
    double visibleLength = 1.0;
    juce::OwnedArray<juce::Component::SafePointer<WaveformViewContainer>> linkedContainers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformViewContainer)
};
} // namespace QxLib
