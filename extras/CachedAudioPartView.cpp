#include "extras/CachedAudioPartView.h"
#include "audiopool/CachedAudioPart.h"

namespace QxLib
{
CachedAudioPartView::CachedAudioPartView (CachedAudioPart& partToShow, juce::Colour loaded, juce::Colour unloaded)
    : loadedColour (loaded), unloadedColour (unloaded), part (&partToShow), partChecker (&partToShow)
{
}

std::unique_ptr<CachedAudioPartView> CachedAudioPartView::create (CachedAudioPart& part, juce::Colour loadedColour,
                                                                  juce::Colour unloadedColour)
{
    const juce::ScopedReadLock sl (part.getLock());

    std::unique_ptr<CachedAudioPartView> view (new CachedAudioPartView (part, loadedColour, unloadedColour));
    part.addChangeListener (view.get());
    part.sendChangeMessage();
    return view;
}

CachedAudioPartView::~CachedAudioPartView()
{
    if (auto* alive = getPart())
        alive->removeChangeListener (this);
}

CachedAudioPart* CachedAudioPartView::getPart() const noexcept
{
    return partChecker.isValid() ? part : nullptr;
}

void CachedAudioPartView::paint (juce::Graphics& g)
{
    if (auto* alive = getPart())
        alive->paint (g, 0, 0, getWidth(), getHeight(), drawScale, loadedColour, unloadedColour);
    else
        g.fillAll (juce::Colour (deadPartColour));
}

void CachedAudioPartView::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}
} // namespace QxLib
