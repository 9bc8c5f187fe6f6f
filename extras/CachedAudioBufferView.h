// The whole-file view of a cached audio file: fills its background and keeps one
// CachedAudioPartView child per part of the buffer, laid out along the time axis of the visible
// range of the WaveformViewContainer it lives in. Every change message of the buffer throws the
// part views away and builds new ones; a buffer that has been deleted leaves the view empty.
// Message thread only.
#pragma once

#include "extras/CachedAudioPartView.h"
#include "gui/DeletionBroadcaster.h"
#include "gui/SkinColourReference.h"
#include "gui/ZoomableWaveformViewModel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

namespace QxLib
{
class CachedAudioBuffer;

class CachedAudioBufferView : public juce::Component,
                              public juce::ChangeListener,
                              public ZoomableWaveformViewModel
{
public:
    /** A view of the buffer (which may be null) in the skin colours of the three identifiers, each
        with its fallback. It listens to the buffer and builds its part views at once. */
    CachedAudioBufferView (CachedAudioBuffer* buffer, const juce::Identifier& backgroundColourId,
                           juce::Colour backgroundFallback, const juce::Identifier& partLoadedColourId,
                           juce::Colour partLoadedFallback, const juce::Identifier& partUnloadedColourId,
                           juce::Colour partUnloadedFallback);
    ~CachedAudioBufferView() override;

    int getNumPartViews() const noexcept { return partViews.size(); }
    CachedAudioPartView* getPartView (int index) const noexcept { return partViews[index]; }
    int getLengthInSamples() const noexcept { return lengthInSamples; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Rebuilds the part views from the buffer (none once the buffer is gone). */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void visibleRangeChanged() override;

private:
    CachedAudioBuffer* getBuffer() const noexcept;
    void layoutPartViews();

    int lengthInSamples = 0;
    juce::OwnedArray<CachedAudioPartView> partViews;
    CachedAudioBuffer* buffer;
    std::optional<DeletionChecker> bufferChecker;
    juce::CriticalSection paintLock;
    SkinColourReference backgroundColour;
    SkinColourReference partLoadedColour;
    SkinColourReference partUnloadedColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedAudioBufferView)
};
} // namespace QxLib
