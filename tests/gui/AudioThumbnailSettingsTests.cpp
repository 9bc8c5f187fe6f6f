// The thumbnail settings: key names, the readers' defaults on a fresh tree and the single-channel reader.
#include <gtest/gtest.h>

#include "gui/AudioThumbnailSettings.h"
#include "processor/GuiIdentifiers.h"

using QxLib::AudioThumbnailSettings;

TEST (AudioThumbnailSettings, AFreshTreeReadsAsLinearAllChannelsSixtyDecibelsAndFullScaleOneAndAHalf)
{
    AudioThumbnailSettings settings;
    EXPECT_EQ (settings.getState().getType().toString(), "AudioThumbnailSettings");
    EXPECT_EQ (settings.getState().getNumProperties(), 0);

    EXPECT_EQ (AudioThumbnailSettings::logarithmicId().toString(), "Logarithmic");
    EXPECT_EQ (AudioThumbnailSettings::showSingleChannelId().toString(), "ShowSingleChannel");
    EXPECT_EQ (AudioThumbnailSettings::logResolutionId().toString(), "LogResolution");
    EXPECT_EQ (AudioThumbnailSettings::linearSpaceId().toString(), "LinearSpace");
    EXPECT_EQ (&AudioThumbnailSettings::logarithmicId(), &QxLib::GuiIds::Logarithmic());

    EXPECT_FALSE (settings.getBool (AudioThumbnailSettings::logarithmicId(), AudioThumbnailSettings::defaultLogarithmic));
    EXPECT_EQ (settings.getShowSingleChannel(), -1);
    EXPECT_EQ (settings.getFloat (AudioThumbnailSettings::logResolutionId(), AudioThumbnailSettings::defaultLogResolution), 60.0f);
    EXPECT_EQ (settings.getFloat (AudioThumbnailSettings::linearSpaceId(), AudioThumbnailSettings::defaultLinearSpace), 1.5f);

    settings.setInt (AudioThumbnailSettings::showSingleChannelId(), 2);
    EXPECT_EQ (settings.getShowSingleChannel(), 2);
}
