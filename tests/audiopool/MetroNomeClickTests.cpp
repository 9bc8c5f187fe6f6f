/*
 * Checks the two clave metronome clicks: each singleton wraps the embedded mono sample data
 * without copying, the data has the expected peak and decay, a player built over a click writes it
 * out sample-exact, and deleting the instances yields fresh ones over the same data.
 */
#include <gtest/gtest.h>

#include "audiopool/MetroNomeClick.h"
#include "audiopool/MetroNomeClickData.h"

#include <cmath>

using namespace QxLib;

TEST (MetroNomeClick, SingletonsHoldOneChannelOf8820SamplesAt22050OverTheEmbeddedData)
{
    struct Case { MetroNomeClick* first; MetroNomeClick* second; const float* data; };
    const Case cases[] = {
        { ClaveHighClick::getInstance(), ClaveHighClick::getInstance(), MetroNomeClickData::claveHighClickSamples },
        { ClaveLowClick::getInstance(), ClaveLowClick::getInstance(), MetroNomeClickData::claveLowClickSamples },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.first, nullptr);
        EXPECT_EQ (c.first, c.second);
        EXPECT_EQ (c.first->getBuffer().getNumChannels(), 1);
        EXPECT_EQ (c.first->getBuffer().getNumSamples(), 8820);
        EXPECT_EQ (c.first->getSampleRate(), 22050.0);
        EXPECT_EQ (c.first->getBuffer().getReadPointer (0), c.data);   // no copy
    }

    // Casts to void* because the two singleton types are siblings whose pointers cannot be
    // compared directly; distinct classes must give distinct objects.
    EXPECT_NE ((void*) ClaveHighClick::getInstance(), (void*) ClaveLowClick::getInstance());
}

TEST (MetroNomeClick, EmbeddedClicksHaveTheirPeakLevelPositionAndDecay)
{
    struct Case { const float* data; float peak; int peakAt; int quietAfter; };
    const Case cases[] = {
        { MetroNomeClickData::claveHighClickSamples, 0.524f, 127, 4050 },
        { MetroNomeClickData::claveLowClickSamples, 0.951f, 114, 4100 },
    };

    for (const auto& c : cases)
    {
        int peakAt = 0;

        // Strict greater-than keeps the first sample on a tie, so peakAt is the earliest maximum.
        for (int i = 0; i < 8820; ++i)
        {
            ASSERT_TRUE (std::isfinite (c.data[i]) && std::abs (c.data[i]) <= 1.0f) << i;

            if (std::abs (c.data[i]) > std::abs (c.data[peakAt]))
                peakAt = i;
        }

        EXPECT_NEAR (std::abs (c.data[peakAt]), c.peak, 0.001f);
        EXPECT_NEAR (peakAt, c.peakAt, 3);

        // Quiet means below 0.1% of the peak, that is 60 dB down; for the high clave that is about
        // 0.000524.
        const float quiet = std::abs (c.data[peakAt]) * 0.001f;
        int lastLoud = 0;

        for (int i = 0; i < 8820; ++i)
            if (std::abs (c.data[i]) > quiet)
                lastLoud = i;

        // The last sample above that threshold must land within 100 samples of the expected index,
        // around 4050 of 8820 for the high clave.
        EXPECT_NEAR (lastLoud, c.quietAfter, 100);
    }
}

TEST (MetroNomeClick, ClickPlayersPlay8820SamplesAt22050)
{
    auto* high = ClaveHighClick::getInstance();
    auto* low = ClaveLowClick::getInstance();
    MetroNomeClickPluginHigh highPlayer (&high->getBuffer(), high->getSampleRate());
    MetroNomeClickPluginLow lowPlayer (&low->getBuffer(), low->getSampleRate());

    for (auto* player : std::initializer_list<AudioSampleBufferPlugin*> { &highPlayer, &lowPlayer })
    {
        EXPECT_EQ (player->getSampleRate(), 22050.0);
        EXPECT_EQ (player->getLengthInSamples(), 8820);

        // Nine thousand samples exceed the 8820-sample click by 180, so the last 180 must stay
        // silent.
        juce::AudioBuffer<float> out (2, 9000);
        QxAudioPluginProcessInfomation info (0, 9000, &out, &out);
        player->process (info);

        const auto& click = player == &highPlayer ? high->getBuffer() : low->getBuffer();

        // Only channel 1 is compared, against the click's single channel 0, so the mono click is
        // expected on the second output channel too.
        for (int i = 0; i < 9000; ++i)
            ASSERT_EQ (out.getSample (1, i), i < 8820 ? click.getSample (0, i) : 0.0f) << i;

        // Progress reaches exactly 1 once the whole click has played.
        EXPECT_EQ (player->getProgress(), 1.0f);
    }
}

// What the framework's shut-down pass does to each object: delete it. A later plug-in instance in
// the same process must get a fresh click, never the deleted one.
TEST (MetroNomeClick, AFreshClickAfterTheShutDownPass)
{
    delete ClaveHighClick::getInstance();
    delete ClaveLowClick::getInstance();

    auto* high = ClaveHighClick::getInstance();
    auto* low = ClaveLowClick::getInstance();
    ASSERT_NE (high, nullptr);
    ASSERT_NE (low, nullptr);
    EXPECT_EQ (high->getBuffer().getNumSamples(), 8820);
    EXPECT_EQ (high->getBuffer().getReadPointer (0), MetroNomeClickData::claveHighClickSamples);
    EXPECT_EQ (low->getBuffer().getReadPointer (0), MetroNomeClickData::claveLowClickSamples);
    EXPECT_EQ (ClaveHighClick::getInstance(), high);
}
