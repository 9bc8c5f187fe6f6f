#include "extras/CachedAudioBufferView.h"
#include "audiopool/CachedAudioBuffer.h"

namespace QxLib
{
CachedAudioBufferView::CachedAudioBufferView (CachedAudioBuffer* bufferToShow, const juce::Identifier& backgroundColourId,
                                              juce::Colour backgroundFallback, const juce::Identifier& partLoadedColourId,
                                              juce::Colour partLoadedFallback,
                                              const juce::Identifier& partUnloadedColourId,
                                              juce::Colour partUnloadedFallback)
    : buffer (bufferToShow),
      backgroundColour (backgroundColourId, backgroundFallback),
      partLoadedColour (partLoadedColourId, partLoadedFallback),
      partUnloadedColour (partUnloadedColourId, partUnloadedFallback)
{
    if (buffer != nullptr)
    {
        bufferChecker.emplace (buffer);
        buffer->addChangeListener (this);
    }

    changeListenerCallback (buffer);
}

CachedAudioBufferView::~CachedAudioBufferView()
{
    if (auto* alive = getBuffer())
        alive->removeChangeListener (this);

    bufferChecker.reset();
    partViews.clear();
}

CachedAudioBuffer* CachedAudioBufferView::getBuffer() const noexcept
{
    return bufferChecker.has_value() && bufferChecker->isValid() ? buffer : nullptr;
}

void CachedAudioBufferView::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (paintLock);
    g.fillAll (backgroundColour.getColour());
}

void CachedAudioBufferView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    partViews.clear();

    auto* alive = getBuffer();

    if (alive == nullptr)
        return;

    {
        const juce::ScopedLock sl (alive->getLock());
        alive->createPartViews (partViews, partLoadedColour.getColour(), partUnloadedColour.getColour());
        lengthInSamples = alive->getLengthInSamples();
    }

    for (auto* view : partViews)
        addAndMakeVisible (view);

    resized();
}

void CachedAudioBufferView::resized()
{
    layoutPartViews();
}

void CachedAudioBufferView::visibleRangeChanged()
{
    layoutPartViews();
}

void CachedAudioBufferView::layoutPartViews()
{
    if (lengthInSamples <= 0)
        return;

    const int W = getWidth();
    const int H = getHeight();

    for (auto* view : partViews)
    {
        int start = 0, length = 0;

        if (auto* part = view->getPart())
        {
            start = part->getStartSample();
            length = part->getLengthInSamples();
        }

        const auto x0 = positionToPixel (W, (double) start / (double) lengthInSamples);
        const auto x1 = positionToPixel (W, (double) (start + length) / (double) lengthInSamples);

        if (x1 <= 0 || x0 >= W)
            view->setBounds (-5, -5, 1, 1);
        else
            view->setBounds ((int) x0, 0, (int) (x1 - x0), H);
    }
}
} // namespace QxLib
