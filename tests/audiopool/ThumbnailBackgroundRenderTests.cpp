#include <gtest/gtest.h>

#include "audiopool/AudioSampleBufferQx.h"
#include "audiopool/ThumbnailBackgroundRender.h"
#include "gui/AudioThumbnailSettings.h"
#include "support/TimeLimits.h"

#include <functional>

using QxLib::AudioSampleBufferQx;
using QxLib::ThumbnailBackgroundRender;

namespace
{
std::shared_ptr<AudioSampleBufferQx> makeSource (int channels, int samples, double rate)
{
    auto source = std::make_shared<AudioSampleBufferQx> (channels, samples, rate);
    source->getBuffer().clear();

    for (int k = 0; k < channels; ++k)
        for (int i = 0; i < samples; ++i)
            source->getBuffer().setSample (k, i, i < samples / 2 ? 0.25f : -0.75f);

    return source;
}
} // namespace

TEST (ThumbnailBackgroundRender, RendersTheRequestedSectionAndReplacesIt)
{
    ThumbnailBackgroundRender render;
    EXPECT_EQ (render.getThumbnail(), nullptr);

    render.setSource (makeSource (2, 48000, 48000.0), 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() != nullptr; }));
    const auto whole = render.getThumbnail();
    EXPECT_EQ (whole->getNumChannels(), 2);
    EXPECT_EQ (whole->getNumPoints(), 750);
    EXPECT_FLOAT_EQ (whole->getPeak(), 0.75f);
    EXPECT_DOUBLE_EQ (render.getLengthInSeconds(), 1.0);
    EXPECT_EQ (render.getNumChannels(), 2);

    // The first half only: the negative half is left out.
    render.setSource (makeSource (1, 48000, 48000.0), 0.0, 0.5, 100);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() != whole; }));
    const auto half = render.getThumbnail();
    EXPECT_EQ (half->getNumPoints(), 240);
    EXPECT_FLOAT_EQ (half->getPeak(), 0.25f);
    EXPECT_FLOAT_EQ (render.getPeak(), 0.25f);

    // The earlier result stays valid for whoever still holds it.
    EXPECT_EQ (whole->getNumPoints(), 750);
}

TEST (ThumbnailBackgroundRender, EmptySourcesLeaveNothingToDraw)
{
    ThumbnailBackgroundRender render;
    render.setSource (makeSource (1, 6400, 44100.0), 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() != nullptr; }));

    render.setSource (std::make_shared<AudioSampleBufferQx> (2, 0, 44100.0), 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() == nullptr; }));
    EXPECT_EQ (render.getNumChannels(), 2);

    juce::Image image (juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        render.drawThumbnail (g, image.getBounds(), true, -1, 60.0f);
    }

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    render.setSource (nullptr, 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getNumChannels() == 0; }));
    EXPECT_EQ (render.getThumbnail(), nullptr);
}

TEST (ThumbnailBackgroundRender, DrawsIntoItsAreaOnly)
{
    ThumbnailBackgroundRender render;
    render.setSource (makeSource (1, 6400, 44100.0), 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() != nullptr; }));

    juce::Image image (juce::Image::ARGB, 60, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        render.draw (g, 10, 5, 40, 20, 1.0f, 0.0f, true, -1, 60.0f);
    }

    int inside = 0, outside = 0;

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                (x >= 10 && x < 50 && y >= 5 && y < 25 ? inside : outside) += 1;

    EXPECT_GT (inside, 0);
    EXPECT_EQ (outside, 0);
}

//==============================================================================
namespace
{
/** Two channels: a square wave on the first, silence on the second. */
std::shared_ptr<AudioSampleBufferQx> makeSquareAndSilence()
{
    auto source = makeSource (2, 6400, 44100.0);
    source->getBuffer().clear (1, 0, 6400);
    return source;
}

juce::Image drawnWith (const std::function<void (juce::Graphics&, juce::Rectangle<int>)>& draw)
{
    juce::Image image (juce::Image::ARGB, 80, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    draw (g, image.getBounds());
    return image;
}

/** Rows holding painted pixels: first and last (or -1, -1). */
std::pair<int, int> paintedRows (const juce::Image& image)
{
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }

    return { first, last };
}
} // namespace

TEST (ThumbnailBackgroundRender, SettingsFormDrawsAsTheArgumentFormWithTheSettingsValues)
{
    using QxLib::AudioThumbnailSettings;

    ThumbnailBackgroundRender render;
    AudioThumbnailSettings settings;

    // Nothing to draw yet.
    EXPECT_FALSE (paintedRows (drawnWith ([&] (juce::Graphics& g, auto area) { render.drawThumbnail (g, area, settings); })).first >= 0);

    render.setSource (makeSquareAndSilence(), 0.0, 1.0, 64);
    ASSERT_TRUE (PelmoraTest::waitUntil ([&] { return render.getThumbnail() != nullptr; }));

    struct Case
    {
        std::function<void()> configure;
        bool logarithmic;
        int showSingleChannel;
        float logResolution;
    };

    const Case cases[] = {
        { [] {}, false, -1, 60.0f },
        { [&] { settings.setBool (AudioThumbnailSettings::logarithmicId(), true); }, true, -1, 60.0f },
        { [&] { settings.setFloat (AudioThumbnailSettings::logResolutionId(), 20.0f); }, true, -1, 20.0f },
        { [&] { settings.setInt (AudioThumbnailSettings::showSingleChannelId(), 0); }, true, 0, 20.0f },
        { [&] { settings.setBool (AudioThumbnailSettings::logarithmicId(), false); }, false, 0, 20.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.logarithmic) + ", " + juce::String (c.showSingleChannel) + ", "
                      + juce::String (c.logResolution));
        c.configure();

        const auto fromSettings = drawnWith ([&] (juce::Graphics& g, auto area) { render.drawThumbnail (g, area, settings); });
        const auto fromArguments = drawnWith ([&] (juce::Graphics& g, auto area)
                                              { render.drawThumbnail (g, area, c.logarithmic, c.showSingleChannel, c.logResolution); });

        int differing = 0, painted = 0;

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x)
            {
                differing += fromSettings.getPixelAt (x, y) != fromArguments.getPixelAt (x, y) ? 1 : 0;
                painted += fromSettings.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (painted, 0);
    }

    // Logarithmic: every channel in its own lane puts the square wave in the top half; channel 0
    // alone takes the whole height.
    settings.setBool (AudioThumbnailSettings::logarithmicId(), true);
    settings.setInt (AudioThumbnailSettings::showSingleChannelId(), -1);
    const auto lanes = paintedRows (drawnWith ([&] (juce::Graphics& g, auto area) { render.drawThumbnail (g, area, settings); }));
    EXPECT_GE (lanes.first, 0);
    EXPECT_LT (lanes.second, 20);

    settings.setInt (AudioThumbnailSettings::showSingleChannelId(), 0);
    const auto single = paintedRows (drawnWith ([&] (juce::Graphics& g, auto area) { render.drawThumbnail (g, area, settings); }));
    EXPECT_GE (single.second, 30) << "one lane over the whole height";
    EXPECT_GT (single.second - single.first, 2 * (lanes.second - lanes.first) - 2);
}
