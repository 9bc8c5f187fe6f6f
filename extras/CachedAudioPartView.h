// Shows one part of a cached audio file with the part's own drawing routine and repaints whenever
// the part announces a change (its samples arriving or leaving). It watches the part's lifetime and
// fills itself yellow once the part is gone. CachedAudioBufferView keeps one per part; the part
// and its buffer make them through CachedAudioPart::createView and CachedAudioBuffer::createPartViews.
// Message thread only.
#pragma once

#include "gui/DeletionBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace QxLib
{
class CachedAudioPart;

class CachedAudioPartView : public juce::Component,
                            public juce::ChangeListener
{
public:
    /** A new view of the part, made under the part's lock: it registers as the part's change
        listener and has the part send a change message, so that it paints soon. */
    static std::unique_ptr<CachedAudioPartView> create (CachedAudioPart& part, juce::Colour loadedColour,
                                                        juce::Colour unloadedColour);

    ~CachedAudioPartView() override;

    /** The part shown, or null once it has been deleted. */
    CachedAudioPart* getPart() const noexcept;

    juce::Colour getLoadedColour() const noexcept { return loadedColour; }
    juce::Colour getUnloadedColour() const noexcept { return unloadedColour; }

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** What a view shows once its part is gone. */
    static constexpr juce::uint32 deadPartColour = 0xffffff00;

private:
    CachedAudioPartView (CachedAudioPart& part, juce::Colour loadedColour, juce::Colour unloadedColour);

    juce::Colour loadedColour;
    juce::Colour unloadedColour;
    float drawScale = 1.0f;
    CachedAudioPart* part;
    DeletionChecker partChecker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedAudioPartView)
};
} // namespace QxLib
