/*
 * Draws the embedded logo image and, in the width it leaves, the version text taken from
 * versionNumber.
 */
#include "editor/TopLogoInfo.h"

#include "PelmoraBinaryData.h"

TopLogoInfo::TopLogoInfo()
    : logo (juce::ImageCache::getFromMemory (PelmoraBinaryData::pelmora_logo_png, PelmoraBinaryData::pelmora_logo_pngSize))
{
}

void TopLogoInfo::paint (juce::Graphics& g)
{
    g.drawImageAt (logo, 0, 0);
    const auto logoWidth = logo.getWidth();
    g.setFont (juce::Font ("DejaVu Sans", 15.0f, juce::Font::plain)); // the framework's default size
    // The text box starts where the logo ends, so only the version area grows with the component;
    // true lets the text end in an ellipsis when too wide.
    g.drawText (juce::String ("version ") + versionNumber, logoWidth, 0, getWidth() - logoWidth, getHeight(),
                juce::Justification::centred, true);
}
