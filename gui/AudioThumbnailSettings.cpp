/*
 * Gives the thumbnail settings tree its type name "AudioThumbnailSettings" and maps its four keys
 * onto the shared GUI identifiers, so this tree and the rest of the GUI read and write the same
 * property names.
 */
#include "gui/AudioThumbnailSettings.h"
#include "processor/GuiIdentifiers.h"

namespace QxLib
{
AudioThumbnailSettings::AudioThumbnailSettings() : Settings (getIdentifier()) {}

const juce::Identifier& AudioThumbnailSettings::getIdentifier()
{
    static const juce::Identifier identifier ("AudioThumbnailSettings");
    return identifier;
}

const juce::Identifier& AudioThumbnailSettings::logarithmicId() { return GuiIds::Logarithmic(); }
const juce::Identifier& AudioThumbnailSettings::showSingleChannelId() { return GuiIds::ShowSingleChannel(); }
const juce::Identifier& AudioThumbnailSettings::logResolutionId() { return GuiIds::LogResolution(); }
const juce::Identifier& AudioThumbnailSettings::linearSpaceId() { return GuiIds::LinearSpace(); }

int AudioThumbnailSettings::getShowSingleChannel() const
{
    // A tree that lacks the property yields -1, which shows every channel.
    return getInt (showSingleChannelId(), defaultShowSingleChannel);
}
} // namespace QxLib
