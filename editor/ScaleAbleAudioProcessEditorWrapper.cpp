#include "editor/ScaleAbleAudioProcessEditorWrapper.h"

#include "processor/NumberText.h"

#include <cmath>

namespace QxLib
{
float readStoredScaleFactor (const juce::PropertySet& properties)
{
    const auto stored = NumberText::toDouble (properties.getValue ("ScaleFactor", "1"));

    if (! std::isfinite (stored) || stored < 0.1 || stored > 4.0)
        return 1.0f;

    return (float) stored;
}

int scaleLimit (int limit, float scale)
{
    const auto scaled = std::trunc ((double) ((float) limit * scale));
    return (int) juce::jlimit (-(double) 0x3fffffff, (double) 0x3fffffff, scaled);
}
} // namespace QxLib
