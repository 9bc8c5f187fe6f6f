// One skin colour held by a widget: it keeps the shared skin store alive, caches the colour of its
// identifier and re-reads it on every change message of the store. Widgets own these by value
// and read the cached colour when they paint. Message thread only.
#pragma once

#include "gui/SkinStoreInternal.h"

namespace QxLib
{
class SkinColourReference : public juce::ChangeListener
{
public:
    /** Follows the colour of the id; the fallback applies while the id is not registered. */
    SkinColourReference (const juce::Identifier& id, juce::Colour fallback);
    explicit SkinColourReference (const juce::Identifier& id);

    /** Registers a second listener for the same colour; counts no use. */
    SkinColourReference (const SkinColourReference& other);

    /** Takes over id and cached colour; the registration stays as it is. */
    SkinColourReference& operator= (const SkinColourReference& other);

    ~SkinColourReference() override;

    const juce::Colour& getColour() const noexcept { return colour; }
    const juce::Identifier& getIdentifier() const noexcept { return id; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    juce::Identifier id;
    juce::Colour colour;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> store;
};
} // namespace QxLib
