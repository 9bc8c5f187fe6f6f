/*
 * Tests for Dsp::BiquadCoefficients, Dsp::BiquadCascade and Dsp::PoleZeroLayout. Each test fills a
 * PoleZeroLayout with conjugate pairs or single poles and zeros, sets its normalisation frequency
 * and gain, and calls setFromLayout to design the cascade's stages. The result is then read back
 * in one of three ways: as coefficients, as a complex response from getResponse at a frequency in
 * cycles per sample, or by running process with caller-owned DirectFormII state per stage.
 * TestCascade supplies the fixed arrays both objects point into. naiveDirectFormII is the
 * per-sample reference that process must match bit for bit.
 */
#include <gtest/gtest.h>

#include "filterdesign/BiquadCascade.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr double pi = 3.141592653589793;

// A cascade with its own storage for the tests.
struct TestCascade
{
    // Room for four biquad stages, matching the capacity of 4 given to the cascade below.
    std::array<Dsp::BiquadCoefficients, 4> stageStorage {};
    // Four sections of storage, yet the layout gets a capacity of 8. Its capacity counts poles,
    // two per section: in the PoleZeroLayout test, a capacity of 3 holds one pair and one single.
    std::array<Dsp::StagePolesZeros, 4> sectionStorage {};
    Dsp::BiquadCascade cascade { stageStorage.data(), 4 };
    Dsp::PoleZeroLayout layout { sectionStorage.data(), 8 };
};

// One direct form II step. w applies the feedback terms, the output combines w with the two
// delayed values, and then the delay line shifts. w1 and w2 are the caller's state and are updated
// in place. a0 is never read, which matches stages whose other five coefficients are already
// divided by a0.
double naiveDirectFormII (const Dsp::BiquadCoefficients& c, double x, double& w1, double& w2)
{
    const auto w = x - c.a1 * w1 - c.a2 * w2;
    const auto y = c.b0 * w + c.b1 * w1 + c.b2 * w2;
    w2 = w1;
    w1 = w;
    return y;
}
} // namespace

TEST (BiquadCoefficients, OnePoleOrientationDecidesWhereTheZeroGoes)
{
    // A pole at 0.5 gives the denominator 1 - 0.5 z^-1 in every case; only the numerator varies.
    struct Case { double zero; bool orientation; double b0, b1; };
    // With the zero at -1, both orientations give 1 + z^-1. With the zero at +1, true gives 1 -
    // z^-1 and false negates it to -1 + z^-1.
    const Case cases[] = { { -1.0, true, 1.0, 1.0 }, { 1.0, true, 1.0, -1.0 }, { 1.0, false, -1.0, 1.0 }, { -1.0, false, 1.0, 1.0 } };

    for (const auto& c : cases)
    {
        Dsp::BiquadCoefficients b;
        b.setOnePole ({ 0.5, 0.0 }, { c.zero, 0.0 }, c.orientation);
        EXPECT_EQ (b.a0, 1.0);
        EXPECT_EQ (b.a1, -0.5);
        EXPECT_EQ (b.a2, 0.0);
        EXPECT_EQ (b.b2, 0.0);
        EXPECT_EQ (b.b0, c.b0) << c.zero << " " << c.orientation;
        EXPECT_EQ (b.b1, c.b1) << c.zero << " " << c.orientation;
    }
}

TEST (BiquadCoefficients, TwoPoleSetCoefficientsAndPolesZerosRoundTrip)
{
    Dsp::BiquadCoefficients b;
    // Radius 0.9 at angle pi/5 with its conjugate gives the denominator 1 - 2·0.9·cos(pi/5) z^-1 +
    // 0.81 z^-2. The double zero at -1 gives (1 + z^-1)^2 = 1 + 2 z^-1 + z^-2.
    const auto pole = std::polar (0.9, pi / 5);
    b.setTwoPole (pole, { -1.0, 0.0 }, std::conj (pole), { -1.0, 0.0 });
    EXPECT_NEAR (b.a1, -2 * 0.9 * std::cos (pi / 5), 1e-15);
    EXPECT_NEAR (b.a2, 0.81, 1e-15);
    EXPECT_EQ (b.b1, 2.0);
    EXPECT_EQ (b.b2, 1.0);

    // getPolesZeros returns the conjugate (negative-angle) pole first. The double zero is checked
    // only to 1e-7 because a repeated root recovered from a quadratic moves by about the square
    // root of the rounding error in its discriminant.
    const auto pz = b.getPolesZeros();
    EXPECT_NEAR (std::abs (pz.poles[0] - std::conj (pole)), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (pz.poles[1] - pole), 0.0, 1e-12);
    EXPECT_NEAR (std::abs (pz.zeros[0] + 1.0), 0.0, 1e-7);

    Dsp::BiquadCoefficients scaled;
    // Read as (a0, a1, a2, b0, b1, b2), the expectations show every coefficient but a0 divided by
    // a0 = 2, while a0 keeps its value. For example, a1 = 1 / 2 = 0.5 and b0 = 4 / 2 = 2.
    scaled.setCoefficients (2.0, 1.0, 0.5, 4.0, 2.0, 1.0);
    EXPECT_EQ (scaled.a0, 2.0);
    EXPECT_EQ (scaled.a1, 0.5);
    EXPECT_EQ (scaled.a2, 0.25);
    EXPECT_EQ (scaled.b0, 2.0);
    EXPECT_EQ (scaled.b1, 1.0);
    EXPECT_EQ (scaled.b2, 0.5);

    // (2 + z^-1 + 0.5 z^-2) / (1 + 0.5 z^-1 + 0.25 z^-2) at DC
    EXPECT_NEAR (scaled.getResponse (0.0).real(), 3.5 / 1.75, 1e-15);
}

TEST (BiquadCascade, NormalisesToTheLayoutGainAtItsFrequency)
{
    struct Case { double normalW, normalGain; };
    // normalW is in radians per sample: DC, Nyquist and 1 rad. The check below divides it by 2 pi
    // to get the cycles-per-sample frequency getResponse takes.
    const Case cases[] = { { 0.0, 1.0 }, { pi, 0.25 }, { 1.0, 3.0 } };

    for (const auto& c : cases)
    {
        TestCascade t;
        t.layout.addConjugatePair (std::polar (0.8, 0.7), std::polar (0.9, 2.0));
        // Three poles, one pair and one single, need two stages.
        t.layout.addSingle (0.3, 0.5);
        t.layout.normalW = c.normalW;
        t.layout.normalGain = c.normalGain;
        t.cascade.setFromLayout (t.layout, true);

        EXPECT_EQ (t.cascade.numStages, 2);
        EXPECT_NEAR (std::abs (t.cascade.getResponse (c.normalW / (2 * pi))), c.normalGain, 1e-12);
        EXPECT_EQ (t.cascade.stages[1].b0, 1.0);                   // only stage 0 carries the gain
    }
}

TEST (BiquadCascade, ZeroStagesRespondWithOneAndPassTheInputThrough)
{
    TestCascade t;
    // A default-constructed cascade already has no stages and responds with exactly 1.
    EXPECT_EQ (t.cascade.getResponse (0.1), Dsp::Complex (1.0, 0.0));

    t.cascade.setFromLayout (t.layout, false);                    // an empty layout
    EXPECT_EQ (t.cascade.numStages, 0);
    EXPECT_EQ (t.cascade.getResponse (0.3), Dsp::Complex (1.0, 0.0));

    // Four state slots, although no stage runs. With zero stages, process must leave both the
    // double and the float buffers unchanged.
    Dsp::DirectFormII state[4];
    double samples[] = { 1.0, -2.0, 0.5 };
    float floats[] = { 1.0f, -2.0f, 0.5f };
    t.cascade.process (3, samples, state);
    t.cascade.process (3, floats, state);
    EXPECT_EQ (samples[1], -2.0);
    EXPECT_EQ (floats[2], 0.5f);
}

TEST (BiquadCascade, AnUnnormalisableLayoutNeverWritesNonFiniteCoefficients)
{
    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    TestCascade t;
    t.layout.addConjugatePair (std::polar (0.5, 1.0), { -1.0, 0.0 });
    t.layout.normalW = 0.0;
    t.layout.normalGain = 1.0;
    t.cascade.setFromLayout (t.layout, false);
    // A copy of the designed stage, used to show that the rejected layout below leaves it
    // untouched.
    const auto good = t.cascade.stages[0];

    // non-finite poles: the previous cascade stays
    TestCascade bad;
    // With NaN and infinite poles the whole layout is rejected, so numStages stays at 1 from the
    // previous design rather than becoming 2.
    bad.layout.addConjugatePair ({ nan, 0.0 }, { -1.0, 0.0 });
    bad.layout.addConjugatePair ({ inf, 1.0 }, { -1.0, 0.0 });
    t.cascade.setFromLayout (bad.layout, false);
    EXPECT_EQ (t.cascade.numStages, 1);
    EXPECT_EQ (t.cascade.stages[0].b0, good.b0);
    EXPECT_EQ (t.cascade.stages[0].a1, good.a1);

    // response 0 at the normalisation frequency (zero pair on it): designed, left unscaled
    TestCascade atZero;
    // A double pole at 0.5 and a double zero at +1 make the DC response 0, so no scale can reach
    // the gain of 1; b0 stays 1.
    atZero.layout.addConjugatePair ({ 0.5, 0.0 }, { 1.0, 0.0 });
    atZero.layout.normalW = 0.0;
    atZero.layout.normalGain = 1.0;
    atZero.cascade.setFromLayout (atZero.layout, false);
    EXPECT_EQ (atZero.cascade.numStages, 1);
    EXPECT_EQ (atZero.cascade.stages[0].b0, 1.0);
    EXPECT_TRUE (atZero.cascade.stages[0].isFinite());

    // infinite response (pole on the unit circle at the normalisation frequency): left unscaled
    TestCascade atPole;
    // The denominator vanishes at z = 1, so the response at DC is infinite; the stage keeps b0 = 1
    // and finite coefficients.
    atPole.layout.addConjugatePair ({ 1.0, 0.0 }, { -1.0, 0.0 });
    atPole.layout.normalW = 0.0;
    atPole.layout.normalGain = 1.0;
    atPole.cascade.setFromLayout (atPole.layout, false);
    EXPECT_TRUE (atPole.cascade.stages[0].isFinite());
    EXPECT_EQ (atPole.cascade.stages[0].b0, 1.0);

    // a non-finite target gain: left unscaled
    TestCascade hugeGain;
    hugeGain.layout.addConjugatePair (std::polar (0.5, 1.0), { -1.0, 0.0 });
    // normalW is left as the layout starts; only the infinite target gain matters here.
    hugeGain.layout.normalGain = inf;
    hugeGain.cascade.setFromLayout (hugeGain.layout, false);
    EXPECT_TRUE (hugeGain.cascade.stages[0].isFinite());
}

TEST (BiquadCascade, ProcessRunsEveryStageInDirectFormTwo)
{
    // stage counts that exercise every grouping of the block loop
    for (int numSections : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE (numSections);
        TestCascade t;

        for (int k = 0; k < numSections; ++k)
            t.layout.addConjugatePair (std::polar (0.6 + 0.08 * k, 0.3 + 0.5 * k), std::polar (1.0, 2.0 - 0.3 * k));

        t.layout.normalW = 0.0;
        t.layout.normalGain = 1.0;
        t.cascade.setFromLayout (t.layout, false);

        Dsp::DirectFormII state[4];
        // One (w1, w2) pair per stage for the reference, mirroring the state array that process
        // uses.
        double reference[4][2] = {};
        // A fixed seed keeps the input the same on every run.
        juce::Random random (42);

        // a long block and then a short one: the state carries over between calls
        std::vector<double> samples (700);

        for (auto& s : samples)
            s = random.nextDouble() * 2.0 - 1.0;

        auto expected = samples;

        for (auto& x : expected)
            for (int k = 0; k < numSections; ++k)
                x = naiveDirectFormII (t.cascade.stages[k], x, reference[k][0], reference[k][1]);

        // 600 + 100 = 700 samples; the second call must start from the state the first one left.
        t.cascade.process (600, samples.data(), state);
        t.cascade.process (100, samples.data() + 600, state);

        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ (samples[i], expected[i]) << "sample " << i;
    }
}

TEST (BiquadCascade, FloatAndDoubleProcessingAgreeToFloatRounding)
{
    TestCascade t;
    // Poles at radius 0.95 to 0.99 near angle 0 form narrow, high-gain resonances whose feedback
    // magnifies any rounding difference between the float and double paths.
    t.layout.addConjugatePair (std::polar (0.99, 0.05), { -1.0, 0.0 });
    t.layout.addConjugatePair (std::polar (0.97, 0.04), { -1.0, 0.0 });
    t.layout.addConjugatePair (std::polar (0.95, 0.03), { -1.0, 0.0 });
    t.layout.normalW = 0.0;
    t.layout.normalGain = 1.0;
    t.cascade.setFromLayout (t.layout, false);

    std::vector<double> d (1000);
    std::vector<float> f (1000);
    juce::Random random (7);

    // Inputs are drawn as floats and widened to double, so both paths see exactly the same values.
    for (size_t i = 0; i < d.size(); ++i)
    {
        f[i] = random.nextFloat() * 2.0f - 1.0f;
        d[i] = f[i];
    }

    Dsp::DirectFormII stateD[4], stateF[4];
    t.cascade.process ((int) d.size(), d.data(), stateD);
    t.cascade.process ((int) f.size(), f.data(), stateF);

    for (size_t i = 0; i < d.size(); ++i)
        ASSERT_EQ (f[i], (float) d[i]) << "sample " << i;         // the state is double in both forms

    // The first delay value of each of the three stages must also match exactly after the block.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (stateD[k].w1, stateF[k].w1);
}

TEST (PoleZeroLayout, SectionsAreAppendedAndTheCapacityIsRespected)
{
    std::array<Dsp::StagePolesZeros, 2> storage {};
    // Two sections of storage and a capacity of three poles.
    Dsp::PoleZeroLayout layout (storage.data(), 3);

    // Each pole and zero of a pair is stored together with its conjugate in the second slot.
    layout.addConjugatePair ({ 0.1, 0.2 }, Dsp::infinity());
    layout.addSingle (-0.5, 0.25);
    // A pair adds 2 to count and a single adds 1: 3 poles in two sections.
    EXPECT_EQ (layout.count, 3);
    EXPECT_EQ (layout.getNumSections(), 2);
    EXPECT_EQ (storage[0].poles[1], Dsp::Complex (0.1, -0.2));
    EXPECT_EQ (storage[0].zeros[1], Dsp::infinity());              // (+inf, -0) equals (+inf, 0)
    EXPECT_TRUE (storage[1].isFirstOrder());
    EXPECT_FALSE (storage[0].isFirstOrder());

    // reset sets the pole count back to 0.
    layout.reset();
    EXPECT_EQ (layout.count, 0);
}
