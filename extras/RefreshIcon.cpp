/*
 * Loads the embedded refresh icon through the image cache, so later calls reuse it.
 */
#include "extras/RefreshIcon.h"

#include "PelmoraBinaryData.h"

namespace QxLib
{
juce::Image getRefreshIcon()
{
    return juce::ImageCache::getFromMemory (PelmoraBinaryData::refresh_icon_png, PelmoraBinaryData::refresh_icon_pngSize);
}
} // namespace QxLib
