/*
 * Caches one skin colour: construction reads it from the shared store once, counting a use, and
 * registers with the store's reference broadcaster; each change message re-reads it, and
 * destruction unregisters.
 */
#include "gui/SkinColourReference.h"

namespace QxLib
{
SkinColourReference::SkinColourReference (const juce::Identifier& idToFollow, juce::Colour fallback)
    : id (idToFollow)
{
    colour = store->getColour (id, fallback, true);
    store->getReferenceBroadcaster().addChangeListener (this);
}

SkinColourReference::SkinColourReference (const juce::Identifier& idToFollow)
    : SkinColourReference (idToFollow, juce::Colour (0xffd3d3d3))
{
}

SkinColourReference::SkinColourReference (const SkinColourReference& other)
    : juce::ChangeListener(), id (other.id), colour (other.colour)
{
    store->getReferenceBroadcaster().addChangeListener (this);
}

SkinColourReference& SkinColourReference::operator= (const SkinColourReference& other)
{
    id = other.id;
    colour = other.colour;
    return *this;
}

SkinColourReference::~SkinColourReference()
{
    store->getReferenceBroadcaster().removeChangeListener (this);
}

void SkinColourReference::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The cached colour serves as the fallback, so an id the store does not know keeps its last
    // value, and no further use is counted.
    colour = store->getColour (id, colour, false);
}
} // namespace QxLib
