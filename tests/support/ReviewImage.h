// Writes a rendered image for a person to look at: <temp>/pelmora-review/<name>.png. Tests that
// render what a user sees leave one behind so that a reviewer can check the picture.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace PelmoraTest
{
inline juce::File writeReviewImage (const juce::Image& image, const juce::String& name)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("pelmora-review");
    dir.createDirectory();
    const auto file = dir.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}
} // namespace PelmoraTest
