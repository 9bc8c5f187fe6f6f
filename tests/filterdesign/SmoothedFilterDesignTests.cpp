// The smoothed eight-channel designs: the glide of the running parameters (geometric frequency,
// geometric band edges, linear rest), its length and end on the target, the state handling of
// applyParameters, reset and the transition queries, and the process (channels, block splits,
// float against double, no allocation) over every catalogue design.
#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/FilterResponse.h"
#include "support/SmoothedFilterHarness.h"

#include <cmath>
#include <memory>

namespace
{
using namespace PelmoraTest;
using PelmoraTest::makeParams;
namespace BW = Dsp::Butterworth::Design;

// Each test gets a smoothed and a plain instance of the same design, plus its start and target
// parameter lists taken from that design's own list.
template <class D>
class SmoothedDesignTest : public ::testing::Test
{
protected:
    SmoothedDesignTest()
    {
        start = paramsOf (*smoothed, startValue);
        target = paramsOf (*smoothed, targetValue);
    }

    std::unique_ptr<SmoothedUnderTest<D>> smoothed = std::make_unique<SmoothedUnderTest<D>>();
    std::unique_ptr<PlainUnderTest<D>> plain = std::make_unique<PlainUnderTest<D>>();
    Dsp::FilterParams start, target;
};

// Instantiated for every catalogue design.
TYPED_TEST_SUITE (SmoothedDesignTest, AllCatalogueDesigns);

TYPED_TEST (SmoothedDesignTest, GlideEndsExactlyOnTargetAndContinuesAsThePlainDesign)
{
    auto& s = *this->smoothed;
    NoiseChannels<double> signal (8, 300);

    // The first parameters take effect at once; 32 samples run before the 64-sample glide, and the
    // next 100 samples cover its 64 plus 36 more.
    s.setParams (this->start);
    s.process (32, 8, signal.pointers.data());
    s.setTransitionLength (64);
    s.setParams (this->target);
    EXPECT_EQ (s.remainingSamples, 64);

    s.process (100, 8, signal.at (32).data());
    EXPECT_EQ (s.remainingSamples, 0);
    EXPECT_TRUE (s.runningParams == this->target);

    this->plain->setParams (this->target);
    // Copying the filter memory makes the plain design continue from the same state, so from
    // sample 132 on both outputs must match bit for bit.
    copyStates<TypeParam> (s, *this->plain);

    // A copy of the whole signal so both designs process the same input from sample 132.
    NoiseChannels<double> expected = signal;
    s.process (168, 8, signal.at (132).data());
    this->plain->process (168, 8, expected.at (132).data());

    for (size_t ch = 0; ch < 8; ++ch)
        for (size_t i = 0; i < 300; ++i)
        {
            ASSERT_TRUE (std::isfinite (signal.data[ch][i])) << ch << " " << i;
            ASSERT_EQ (signal.data[ch][i], expected.data[ch][i]) << ch << " " << i;
        }
}

TYPED_TEST (SmoothedDesignTest, GlideToTheSameParametersOutputsThePlainDesign)
{
    auto& s = *this->smoothed;
    NoiseChannels<double> signal (8, 200);
    NoiseChannels<double> expected (8, 200);

    s.setParams (this->target);
    s.setTransitionLength (48);
    // Setting the same parameters again still starts a full 48-sample countdown.
    s.setParams (this->target);
    ASSERT_EQ (s.remainingSamples, 48);

    this->plain->setParams (this->target);
    // 30 + 170 samples through the smoothed design must equal 200 through the plain one.
    s.process (30, 8, signal.pointers.data());
    s.process (170, 8, signal.at (30).data());
    this->plain->process (200, 8, expected.pointers.data());

    EXPECT_EQ (s.remainingSamples, 0);
    EXPECT_EQ (signal.data, expected.data);
}

TYPED_TEST (SmoothedDesignTest, FloatOutputIsTheDoubleOutputRounded)
{
    auto doubles = std::make_unique<SmoothedUnderTest<TypeParam>>();
    auto& floats = *this->smoothed;
    NoiseChannels<float> floatSignal (8, 200);
    NoiseChannels<double> doubleSignal (8, 200);

    // The double input is a widened copy of the float noise, so both paths see the same values.
    for (size_t ch = 0; ch < 8; ++ch)
        for (size_t i = 0; i < 200; ++i)
            doubleSignal.data[ch][i] = floatSignal.data[ch][i];

    for (Dsp::Filter* f : { (Dsp::Filter*) doubles.get(), (Dsp::Filter*) &floats })
    {
        f->setParams (this->start);
        f->setTransitionLength (80);
    }

    int offset = 0;

    // Block sizes sum to 200; the target arrives after the first 16 samples, and the 80-sample
    // glide runs across the 7-, 30- and 50-sample blocks.
    for (int blockSize : { 16, 7, 30, 50, 97 })
    {
        if (offset == 16)
        {
            doubles->setParams (this->target);
            floats.setParams (this->target);
        }

        doubles->process (blockSize, 8, doubleSignal.at (offset).data());
        floats.process (blockSize, 8, floatSignal.at (offset).data());
        offset += blockSize;
    }

    for (size_t ch = 0; ch < 8; ++ch)
        for (size_t i = 0; i < 200; ++i)
            ASSERT_EQ (floatSignal.data[ch][i], (float) doubleSignal.data[ch][i]) << ch << " " << i;
}

TYPED_TEST (SmoothedDesignTest, TransitionTakesExactlyTheTransitionLength)
{
    auto& s = *this->smoothed;
    NoiseChannels<double> signal (2, 64);

    s.setParams (this->start);
    s.setTransitionLength (37);
    s.setParams (this->target);

    // 10 + 26 = 36 of the 37 samples leave exactly 1, and the running parameters must not reach
    // the target before it.
    s.process (10, 2, signal.pointers.data());
    s.process (26, 2, signal.at (10).data());
    EXPECT_EQ (s.remainingSamples, 1);
    EXPECT_FALSE (s.runningParams == this->target);

    s.process (1, 2, signal.at (36).data());
    EXPECT_EQ (s.remainingSamples, 0);
    EXPECT_TRUE (s.runningParams == this->target);
}

TYPED_TEST (SmoothedDesignTest, AudioPathAllocatesNothing)
{
    auto& s = *this->smoothed;
    NoiseChannels<double> doubles (8, 256);
    NoiseChannels<float> floats (8, 256);

    // The channel pointers for the later half are taken before the counter starts.
    const auto doublesLater = doubles.at (64);
    const auto floatsLater = floats.at (64);
    ScopedAllocationCounter counter;

    // From here on, setting parameters, gliding, processing both sample types and resetting must
    // not allocate once.
    s.setTransitionLength (100);
    s.setParams (this->start);
    s.process (64, 8, doubles.pointers.data());
    s.setParams (this->target);
    s.process (64, 8, doublesLater.data());
    s.process (64, 8, floats.pointers.data());
    s.reset();
    s.setParams (this->start);
    s.process (128, 8, floatsLater.data());

    EXPECT_EQ (counter.getCount(), 0u);
}

// --- lifecycle and examples on chosen designs ---------------------------------------------------

using LowPass = SmoothedUnderTest<BW::LowPass<50>>;
using BandPass = SmoothedUnderTest<BW::BandPass<50>>;
using LowShelf = SmoothedUnderTest<BW::LowShelf_new<50>>;

// sample rate, order, frequency (and the rest of the design's list)
Dsp::FilterParams lowPassAt (double hz, double order = 4)   { return makeParams (48000.0, order, hz); }

TEST (SmoothedFilterDesign, BeforeTheFirstParametersNothingIsInTransition)
{
    BandPass f;
    EXPECT_FALSE (f.isInTransition());
    // Both distances report -1 while the design has no parameters.
    EXPECT_EQ (f.getFrequencyDistanceInOctaves (makeParams (48000.0, 4, 1000.0, 100.0)), -1.0);
    EXPECT_EQ (f.getBandwidthDistanceInOctaves (1.0), -1.0);
}

TEST (SmoothedFilterDesign, FirstParametersStartNoTransition)
{
    auto f = std::make_unique<LowPass>();
    auto plain = std::make_unique<PlainUnderTest<BW::LowPass<50>>>();
    f->setTransitionLength (100);
    f->setParams (lowPassAt (1000.0));
    plain->setParams (lowPassAt (1000.0));

    // isInTransition turns true once parameters exist, while no glide is counted down and the
    // running parameters already equal the target.
    EXPECT_TRUE (f->isInTransition());
    EXPECT_EQ (f->remainingSamples, 0);
    EXPECT_TRUE (f->runningParams == lowPassAt (1000.0));
    EXPECT_EQ (f->getFrequencyDistanceInOctaves (lowPassAt (1000.0)), 0.0);

    NoiseChannels<double> a (8, 64), b (8, 64);
    f->process (64, 8, a.pointers.data());
    plain->process (64, 8, b.pointers.data());
    EXPECT_EQ (a.data, b.data);
}

TEST (SmoothedFilterDesign, FrequencyDistanceFollowsTheGeometricGlide)
{
    for (bool split : { false, true })
    {
        LowPass f;
        NoiseChannels<double> signal (1, 100);
        f.setTransitionLength (100);
        f.setParams (lowPassAt (1000.0));
        f.setParams (lowPassAt (4000.0));
        // 1000 Hz to 4000 Hz is 2 octaves; halfway through the 100 samples the geometric glide
        // stands at 2000 Hz, 1 octave away, whether it got there in one block or in 10 + 40.
        EXPECT_NEAR (f.getFrequencyDistanceInOctaves (lowPassAt (4000.0)), 2.0, 1e-12);

        if (split)
        {
            f.process (10, 1, signal.pointers.data());
            f.process (40, 1, signal.at (10).data());
        }
        else
        {
            f.process (50, 1, signal.pointers.data());
        }

        EXPECT_NEAR (f.runningParams[2], 2000.0, 1e-9);
        EXPECT_NEAR (f.getFrequencyDistanceInOctaves (lowPassAt (4000.0)), 1.0, 1e-12);

        f.process (50, 1, signal.at (50).data());
        EXPECT_EQ (f.getFrequencyDistanceInOctaves (lowPassAt (4000.0)), 0.0);
    }
}

TEST (SmoothedFilterDesign, BandwidthDistanceByKindOfBandwidth)
{
    BandPass band;
    band.setParams (makeParams (48000.0, 4, 1000.0, 1000.0));
    // Edges 500 and 1500 Hz span log2 3 octaves, which is log2 3 - 1 away from 1 octave.
    EXPECT_NEAR (band.getBandwidthDistanceInOctaves (1.0), std::log2 (3.0) - 1.0, 1e-12);

    SmoothedUnderTest<Dsp::RBJ::Design::BandPass1> octaves;
    octaves.setParams (makeParams (48000.0, 1000.0, 1.5));
    // An RBJ band pass at 1.5 octaves is 0.5 octaves from 1.
    EXPECT_DOUBLE_EQ (octaves.getBandwidthDistanceInOctaves (1.0), 0.5);

    LowPass lowPass;
    lowPass.setParams (lowPassAt (1000.0));
    // A low pass has no bandwidth and the one-pole no frequency; both answer -1.
    EXPECT_EQ (lowPass.getBandwidthDistanceInOctaves (1.0), -1.0);

    SmoothedUnderTest<Dsp::Custom::Design::OnePole> noFrequency;
    noFrequency.setParams (makeParams (48000.0, 0.0, 0.5, 0.1));
    EXPECT_EQ (noFrequency.getFrequencyDistanceInOctaves (noFrequency.getParams()), -1.0);
    EXPECT_EQ (noFrequency.getBandwidthDistanceInOctaves (1.0), -1.0);
}

TEST (SmoothedFilterDesign, EachTransitionSampleStepsFrequencyGeometricallyAndGainLinearly)
{
    LowShelf f;
    NoiseChannels<double> signal (1, 4);
    f.setTransitionLength (4);
    f.setParams (makeParams (48000.0, 4, 1000.0, -6.0));
    f.setParams (makeParams (48000.0, 4, 2000.0, 6.0));

    // Frequency steps by 2^(1/4) per sample: 1000 * 2^(k/4) gives 1189.21, 1414.21, 1681.79, 2000;
    // the gain steps linearly by 3 dB from -6 dB.
    const double hz[] = { 1189.21, 1414.21, 1681.79, 2000.0 };
    const double db[] = { -3.0, 0.0, 3.0, 6.0 };

    for (int i = 0; i < 4; ++i)
    {
        f.process (1, 1, signal.at (i).data());
        EXPECT_NEAR (f.runningParams[2], hz[i], 0.01) << i;
        EXPECT_NEAR (f.runningParams[3], db[i], 1e-12) << i;
    }
}

TEST (SmoothedFilterDesign, BandEdgesGlideGeometrically)
{
    BandPass f;
    NoiseChannels<double> signal (1, 2);
    f.setTransitionLength (2);
    f.setParams (makeParams (48000.0, 4, 1000.0, 200.0));
    f.setParams (makeParams (48000.0, 4, 2000.0, 400.0));

    // edges 900 and 1100 Hz grow by sqrt 2 per sample to 1800 and 2200 Hz
    f.process (1, 1, signal.pointers.data());
    // The centre is the mean of the edges: (900 + 1100) / 2 * sqrt 2 = 1414.21 Hz, width 200 *
    // sqrt 2 = 282.84 Hz.
    EXPECT_NEAR (f.runningParams[2], 1414.21, 0.01);
    EXPECT_NEAR (f.runningParams[3], 282.84, 0.01);
    EXPECT_NEAR (f.runningParams[2] - f.runningParams[3] / 2, 900.0 * std::sqrt (2.0), 1e-9);

    f.process (1, 1, signal.at (1).data());
    // The last sample lands exactly on the target values, with no rounding left.
    EXPECT_EQ (f.runningParams[2], 2000.0);
    EXPECT_EQ (f.runningParams[3], 400.0);
}

TEST (SmoothedFilterDesign, OrderAndLengthZeroSwitchAtOnce)
{
    auto f = std::make_unique<LowPass>();
    f->setTransitionLength (100);
    f->setParams (lowPassAt (1000.0, 4));
    f->setParams (lowPassAt (3000.0, 7));
    // A new order switches at once (running order 7) while the frequency starts its 100-sample
    // glide from 1000 Hz.
    EXPECT_EQ (f->remainingSamples, 100);
    EXPECT_EQ (f->runningParams[1], 7.0);
    EXPECT_EQ (f->runningParams[2], 1000.0);

    for (int length : { 0, -5 })
    {
        f->setTransitionLength (length);
        f->setParams (lowPassAt (500.0, 6));
        EXPECT_EQ (f->remainingSamples, 0);
        EXPECT_EQ (f->runningParams[1], 6.0);

        auto plain = std::make_unique<PlainUnderTest<BW::LowPass<50>>>();
        plain->setParams (lowPassAt (500.0, 6));
        // With the same memory the smoothed and plain designs must then give identical output.
        copyStates<BW::LowPass<50>> (*f, *plain);

        NoiseChannels<double> a (8, 32), b (8, 32);
        f->process (32, 8, a.pointers.data());
        plain->process (32, 8, b.pointers.data());
        EXPECT_EQ (a.data, b.data);
    }
}

TEST (SmoothedFilterDesign, ResetMidTransitionEndsItWithClearedStates)
{
    auto f = std::make_unique<LowPass>();
    NoiseChannels<double> signal (8, 64);
    f->setTransitionLength (100);
    f->setParams (lowPassAt (1000.0));
    f->setParams (lowPassAt (3000.0));
    f->process (40, 8, signal.pointers.data());
    // 100 - 40 = 60 samples of the glide remain when reset is called.
    ASSERT_EQ (f->remainingSamples, 60);

    // Reset ends the glide on its target and zeroes all filter memory, so the output matches a
    // fresh plain design.
    f->reset();
    EXPECT_EQ (f->remainingSamples, 0);
    EXPECT_TRUE (f->runningParams == lowPassAt (3000.0));
    EXPECT_TRUE (statesAreZero<BW::LowPass<50>> (*f));

    auto fresh = std::make_unique<PlainUnderTest<BW::LowPass<50>>>();
    fresh->setParams (lowPassAt (3000.0));
    NoiseChannels<double> a (8, 64), b (8, 64);
    f->process (64, 8, a.pointers.data());
    fresh->process (64, 8, b.pointers.data());
    EXPECT_EQ (a.data, b.data);
}

TEST (SmoothedFilterDesign, ResetBeforeTheFirstParametersKeepsItUnparameterised)
{
    auto f = std::make_unique<LowPass>();
    // Reset before any parameters leaves the design unparameterised, so the next setParams is
    // still a first one and starts no glide.
    f->reset();
    EXPECT_FALSE (f->isInTransition());

    f->setTransitionLength (50);
    f->setParams (lowPassAt (1000.0));
    EXPECT_EQ (f->remainingSamples, 0);

    auto fresh = std::make_unique<PlainUnderTest<BW::LowPass<50>>>();
    fresh->setParams (lowPassAt (1000.0));
    NoiseChannels<double> a (8, 64), b (8, 64);
    f->process (64, 8, a.pointers.data());
    fresh->process (64, 8, b.pointers.data());
    EXPECT_EQ (a.data, b.data);
}

TEST (SmoothedFilterDesign, ShortBlockLeavesTheRestOfTheTransition)
{
    LowPass f;
    NoiseChannels<double> signal (1, 30);
    f.setTransitionLength (100);
    f.setParams (lowPassAt (1000.0));
    f.setParams (lowPassAt (4000.0));
    f.process (30, 1, signal.pointers.data());

    // 30 of 100 samples leave 70, with the frequency strictly between start and target.
    EXPECT_EQ (f.remainingSamples, 70);
    EXPECT_GT (f.runningParams[2], 1000.0);
    EXPECT_LT (f.runningParams[2], 4000.0);
}

TEST (SmoothedFilterDesign, ChannelsBeyondEightAreUntouched)
{
    auto f = std::make_unique<LowPass>();
    NoiseChannels<float> signal (9, 100);
    // Only eight channels are processed; the ninth must stay as it was.
    const auto ninth = signal.data[8];

    f->setTransitionLength (40);
    f->setParams (lowPassAt (1000.0));
    f->setParams (lowPassAt (300.0));
    f->process (100, 9, signal.pointers.data());

    EXPECT_EQ (signal.data[8], ninth);
    // A freshly made signal of the same size gives the unprocessed channel 7 to compare against.
    EXPECT_NE (signal.data[7], NoiseChannels<float> (9, 100).data[7]);
}

TEST (SmoothedFilterDesign, NoChannelsStillAdvanceTheTransitionButNoSamplesDoNot)
{
    LowPass f;
    f.setTransitionLength (40);
    f.setParams (lowPassAt (1000.0));
    f.setParams (lowPassAt (4000.0));

    // Zero or negative sample counts advance nothing, and the null channel pointers are not read.
    f.process (0, 8, (double* const*) nullptr);
    f.process (-3, 8, (float* const*) nullptr);
    EXPECT_EQ (f.remainingSamples, 40);
    EXPECT_EQ (f.runningParams[2], 1000.0);

    // With no channels the 10 samples still count down the glide: 40 - 10 = 30.
    f.process (10, 0, (double* const*) nullptr);
    EXPECT_EQ (f.remainingSamples, 30);
    EXPECT_GT (f.runningParams[2], 1000.0);
}

TEST (SmoothedFilterDesign, BandReachingBelowZeroHertzGlidesFinitely)
{
    // centre 10 Hz with 1720 Hz width puts the lower edge at -850 Hz, which is in range.
    const auto wide = makeParams (48000.0, 4, 10.0, 1720.0);
    const auto narrow = makeParams (48000.0, 4, 1000.0, 200.0);

    for (const auto& [from, to] : { std::pair (wide, narrow), std::pair (narrow, wide) })
    {
        auto f = std::make_unique<BandPass>();
        NoiseChannels<double> signal (8, 128);
        f->setTransitionLength (64);
        f->setParams (from);
        f->setParams (to);
        // The distance between a band with a negative lower edge and another band must still be a
        // finite number.
        EXPECT_TRUE (std::isfinite (f->getBandwidthDistanceInOctaves (1.0)));

        f->process (128, 8, signal.pointers.data());

        for (const auto& channel : signal.data)
            for (auto s : channel)
                ASSERT_TRUE (std::isfinite (s));

        // In both directions the glide ends exactly on the target.
        EXPECT_TRUE (f->runningParams == to);
    }
}

TEST (SmoothedFilterDesign, GlideThatCannotBeWalkedSwitchesAtOnce)
{
    LowPass f;
    NoiseChannels<double> signal (1, 16);
    f.setTransitionLength (64);
    // A geometric glide has no ratio from 0 Hz, so the target is taken at once: after 16 of 64
    // samples nothing remains.
    f.setParams (lowPassAt (0.0));
    f.setParams (lowPassAt (1000.0));
    f.process (16, 1, signal.pointers.data());

    EXPECT_EQ (f.remainingSamples, 0);
    EXPECT_TRUE (f.runningParams == lowPassAt (1000.0));

    for (auto s : signal.data[0])
        ASSERT_TRUE (std::isfinite (s));
}

// A step input held at DC: during a glide the output moves by no more per sample than the DC gain
// does (plus the filter's own settling), where switching the coefficients at once jumps.
struct GlideCase
{
    // Label for the failure messages.
    const char* name;
    // Index passed to Catalogue::visitDesign to pick the design type.
    int catalogueIndex;
    Dsp::FilterParams from, to;
    double fromGain, toGain;     // |H| at DC
};

// Holds a step input at DC and returns the largest change between successive output samples from
// the last settled sample through the 1000 samples after the parameter change.
template <class D>
double largestOutputStep (const GlideCase& c, int transitionLength)
{
    auto f = std::make_unique<SmoothedUnderTest<D>>();
    std::vector<double> dc (4000, 1.0);
    double* channel = dc.data();

    f->setParams (c.from);
    // 3000 samples let the output settle at the old DC gain before the glide.
    f->process (3000, 1, &channel);      // settled at the old DC gain
    f->setTransitionLength (transitionLength);
    f->setParams (c.to);

    channel = dc.data() + 3000;
    f->process (1000, 1, &channel);

    double largest = 0.0;

    // Starting at 3000 includes the step from the last settled sample to the first one after the
    // change.
    for (size_t i = 3000; i < 4000; ++i)
        largest = std::max (largest, std::abs (dc[i] - dc[i - 1]));

    return largest;
}

TEST (SmoothedFilterDesign, GlideMakesNoClick)
{
    const GlideCase cases[] = {
        { "Butterworth low shelf", 5, makeParams (48000.0, 4, 1000.0, -12.0), makeParams (48000.0, 4, 1000.0, 12.0),
          std::pow (10.0, -12.0 / 20.0), std::pow (10.0, 12.0 / 20.0) },
        { "Butterworth low pass", 0, makeParams (48000.0, 6, 200.0), makeParams (48000.0, 6, 5000.0), 1.0, 1.0 },
        { "RBJ low shelf", 44, makeParams (48000.0, 500.0, -12.0, 1.0), makeParams (48000.0, 4000.0, 12.0, 1.0),
          std::pow (10.0, -12.0 / 20.0), std::pow (10.0, 12.0 / 20.0) },
    };

    constexpr int length = 480;

    for (const auto& c : cases)
    {
        Dsp::Catalogue::visitDesign (c.catalogueIndex, [&] (auto tag)
        {
            using D = typename decltype (tag)::type;
            // For the shelves, 10^(-12/20) = 0.2512 and 10^(12/20) = 3.981 differ by 3.730; spread
            // over 480 samples that is 0.00777 per sample, times 4 plus 0.02 allows 0.0511. The
            // low pass has equal gains, so it allows 0.02.
            const auto permitted = std::abs (c.toGain - c.fromGain) / length * 4.0 + 0.02;

            EXPECT_LT (largestOutputStep<D> (c, length), permitted) << c.name;
            // Switching at once (length 0) must step more than 20 times that allowance, e.g. above
            // 0.4 for the low pass.
            EXPECT_GT (largestOutputStep<D> (c, 0), permitted * 20.0) << c.name << ": switching at once";
        });
    }
}
} // namespace
