// Window values, correction factors, buffer operations and the lookup of the shared windows by id.
#include "engine/AudioWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QxLib;

namespace
{
std::vector<float> windowOf (const AudioWindow& window, int n)
{
    juce::AudioBuffer<float> buffer (1, n);
    buffer.clear();
    window.fillWindow (buffer);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + n };
}
} // namespace

TEST (AudioWindow, ValuesOfTheCosineSumWindows)
{
    struct Case
    {
        int id;
        int n;
        std::vector<float> expected;
    };

    const float blackmanStart = (0.42f - 0.5f) + 0.08f;
    const Case cases[] = {
        { 12, 5, { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f } },
        { 13, 3, { 0.08f, 1.0f, 0.08f } },
        { 1, 3, { blackmanStart, 1.0f, blackmanStart } },
        { 12, 1, { 1.0f } },
        { 13, 1, { 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " over " + juce::String (c.n));
        const auto values = windowOf (getWindowForId (c.id), c.n);

        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR (values[(size_t) i], c.expected[(size_t) i], 1.0e-6f) << i;
    }

    EXPECT_NEAR (windowOf (getWindowForId (1), 5)[0], 0.0f, 1.0e-6f);
}

TEST (AudioWindow, BlackmanHarrisIsEvaluatedAtHalfSampleOffsets)
{
    const int n = 8;
    const auto values = windowOf (getWindowForId (11), n);

    for (int i = 0; i < n; ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * (i + 0.5) / (n - 1);
        const double expected = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        EXPECT_NEAR (values[(size_t) i], expected, 1.0e-5) << i;
    }

    EXPECT_GT (std::abs (values[1] - values[(size_t) n - 2]), 0.01f);
}

TEST (AudioWindow, CorrectionFactorsAndNames)
{
    struct Case
    {
        int id;
        const char* name;
        float correction;
    };

    const Case cases[] = {
        { 11, "Blackman Harris", (float) (1.0 / 0.35875) },
        { 12, "Hann", 2.0f },
        { 13, "Hamming", (float) (1.0 / 0.54) },
        { 20, "Rectangular", 1.0f },
        { 1, "Blackman", (float) (1.0 / 0.42) },
    };

    for (const auto& c : cases)
    {
        const auto& window = getWindowForId (c.id);
        EXPECT_EQ (window.getName(), c.name);
        EXPECT_FLOAT_EQ (window.getCorrectionFactor(), c.correction) << c.name;
    }
}

TEST (AudioWindow, IdsSelectTheSharedWindows)
{
    for (int id : { 0, 1, 2, 14, 21, 99, -1 })
        EXPECT_EQ (&getWindowForId (id), &getWindowForId (1)) << id;

    for (int id : { 11, 12, 13, 20 })
    {
        EXPECT_NE (&getWindowForId (id), &getWindowForId (1)) << id;
        EXPECT_EQ (&getWindowForId (id), &getWindowForId (id));
    }

    EXPECT_NE (dynamic_cast<const BlackmanHarrisWindow*> (&getWindowForId (11)), nullptr);
    EXPECT_NE (dynamic_cast<const HannWindow*> (&getWindowForId (12)), nullptr);
    EXPECT_NE (dynamic_cast<const HammingWindow*> (&getWindowForId (13)), nullptr);
    EXPECT_NE (dynamic_cast<const RectangularWindow*> (&getWindowForId (20)), nullptr);
    EXPECT_NE (dynamic_cast<const BlackmanWindow2*> (&getWindowForId (1)), nullptr);
}

TEST (AudioWindow, BufferOperationsCoverEveryChannel)
{
    const int n = 9;

    for (int id : { 1, 11, 12, 13 })
    {
        SCOPED_TRACE (id);
        const auto& window = getWindowForId (id);
        const auto w = windowOf (window, n);

        juce::AudioBuffer<float> applied (3, n), complement (3, n);

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < n; ++i)
                applied.setSample (ch, i, (float) (ch + 1) * 0.25f + (float) i);

        complement.clear();
        window.applyTo (applied);
        window.fillComplement (complement);
        EXPECT_FALSE (complement.hasBeenCleared());

        for (int ch = 0; ch < 3; ++ch)
        {
            for (int i = 0; i < n; ++i)
            {
                const float input = (float) (ch + 1) * 0.25f + (float) i;
                EXPECT_EQ (applied.getSample (ch, i), input * w[(size_t) i]);
                EXPECT_EQ (complement.getSample (ch, i), 1.0f - w[(size_t) i]);
            }
        }
    }
}

TEST (AudioWindow, RectangularWindowLeavesBuffersUnchanged)
{
    const auto& window = getWindowForId (20);
    juce::AudioBuffer<float> buffer (2, 4);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            buffer.setSample (ch, i, (float) (ch * 10 + i));

    window.applyTo (buffer);
    window.fillWindow (buffer);
    window.fillComplement (buffer);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), (float) (ch * 10 + i));
}
