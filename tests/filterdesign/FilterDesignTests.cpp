/*
 * Tests a FilterDesign that wraps a Butterworth low-pass of up to order 50 in 16 direct-form-II
 * channels, built the way makeLowPass does it. The tests check which channels process touches,
 * that float and double buffers give the same output, and that the impulse response matches
 * getResponse. They also check that reset clears state but keeps the design, that setParams swaps
 * coefficients without clearing state, and that a never-designed filter passes input through.
 * Pole-zero sections, zero heap allocation in process, setParams and reset, and stability at order
 * 50 are covered too.
 */
#include <gtest/gtest.h>

#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/FilterDesign.h"
#include "support/AllocationCounter.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
namespace BW = Dsp::Butterworth::Design;
using OversamplingFilter = Dsp::FilterDesign<BW::LowPass<50>, 16, Dsp::DirectFormII>;

// Channel buffers with a signal in each, in double and float.
template <typename Sample>
struct Channels
{
    // The random seed comes from the dimensions, so buffers of equal size hold the same noise in
    // every run; for example, 16 channels of 1000 samples give seed 16 * 31 + 1000 = 1496.
    Channels (int numChannels, int numSamples)
        : data ((size_t) numChannels, std::vector<Sample> ((size_t) numSamples))
    {
        juce::Random random (numChannels * 31 + numSamples);

        for (auto& channel : data)
        {
            for (auto& s : channel)
                s = (Sample) (random.nextDouble() * 2.0 - 1.0);

            // The pointers are taken after each inner vector has its final size and are never
            // resized later, so they stay valid; a copy of Channels would still point into the
            // original buffers.
            pointers.push_back (channel.data());
        }
    }

    std::vector<std::vector<Sample>> data;
    std::vector<Sample*> pointers;
};

// The oversampling manager's way of building its band-limiting filter.
std::unique_ptr<OversamplingFilter> makeLowPass (double sampleRate, double cutoff, int order)
{
    auto f = std::make_unique<OversamplingFilter>();
    f->buildParameterIndexTable();
    auto p = f->getDefaultParams();
    // Each parameter is set through its looked-up index, not a fixed slot number.
    p[f->findParameterIndex (Dsp::sampleRate)] = sampleRate;
    p[f->findParameterIndex (Dsp::frequency)] = cutoff;
    p[f->findParameterIndex (Dsp::order)] = order;
    // Reset comes before setParams so the new design starts from a cleared state.
    f->reset();
    f->setParams (p);
    return f;
}
} // namespace

TEST (FilterDesign, ProcessesOnlyTheFiltersOwnChannels)
{
    auto f = makeLowPass (48000.0, 1000.0, 8);
    EXPECT_EQ (f->getNumChannels(), 16);

    // Two more channels are passed than the filter owns (16), so the test can show that channels
    // 16 and 17 stay untouched.
    Channels<float> channels (18, 256);
    const auto original = channels.data;

    f->process (256, 18, channels.pointers.data());

    for (int ch = 0; ch < 16; ++ch)
        EXPECT_NE (channels.data[(size_t) ch], original[(size_t) ch]) << "channel " << ch;

    EXPECT_EQ (channels.data[16], original[16]);
    EXPECT_EQ (channels.data[17], original[17]);

    const auto afterFirst = channels.data;
    // A channel count of zero must leave every buffer as it was.
    f->process (256, 0, channels.pointers.data());
    EXPECT_EQ (channels.data, afterFirst);
}

TEST (FilterDesign, FloatAndDoubleChannelsGiveTheSameOutput)
{
    // There are two separate filters because each one keeps its own state; reusing one would make
    // the second run start from the first run's state.
    auto fd = makeLowPass (96000.0, 20000.0, 8);
    auto ff = makeLowPass (96000.0, 20000.0, 8);

    Channels<float> floats (16, 1000);
    Channels<double> doubles (16, 1000);

    // The doubles get the exact float values, so both filters see the same input and only the
    // sample type differs.
    for (size_t ch = 0; ch < 16; ++ch)
        for (size_t i = 0; i < 1000; ++i)
            doubles.data[ch][i] = floats.data[ch][i];

    ff->process (1000, 16, floats.pointers.data());
    fd->process (1000, 16, doubles.pointers.data());

    for (size_t ch = 0; ch < 16; ++ch)
        for (size_t i = 0; i < 1000; ++i)
            ASSERT_EQ (floats.data[ch][i], (float) doubles.data[ch][i]) << ch << " " << i;
}

TEST (FilterDesign, ImpulseResponseFollowsTheDesignedResponse)
{
    // The DFT of the (long, decayed) impulse response equals the designed complex response.
    auto f = makeLowPass (48000.0, 3000.0, 5);
    // 4096 samples let an order-5 response at 3000 Hz decay far enough that the truncated sum
    // matches to 1e-9; the frequencies are fractions of the sample rate, with 0.5 at Nyquist.
    std::vector<double> impulse (4096, 0.0);
    impulse[0] = 1.0;
    double* channel[] = { impulse.data() };
    f->process ((int) impulse.size(), 1, channel);

    for (double frequency : { 0.0, 0.03, 0.0625, 0.1, 0.25, 0.5 })
    {
        Dsp::Complex sum;

        for (size_t n = 0; n < impulse.size(); ++n)
            sum += impulse[n] * std::polar (1.0, -2.0 * 3.141592653589793 * frequency * (double) n);

        EXPECT_NEAR (std::abs (sum - f->getResponse (frequency)), 0.0, 1e-9) << frequency;
    }
}

TEST (FilterDesign, ResetClearsEveryChannelAndKeepsTheDesign)
{
    auto fresh = makeLowPass (48000.0, 1000.0, 6);
    auto used = makeLowPass (48000.0, 1000.0, 6);

    Channels<double> noise (16, 300);
    used->process (300, 16, noise.pointers.data());
    // The last call used only two channels, so reset must clear all 16, not just those recently
    // processed.
    used->process (300, 2, noise.pointers.data());                // the last call touched two channels
    used->reset();

    Channels<double> a (16, 64), b (16, 64);

    for (auto* c : { &a, &b })
        for (auto& channel : c->data)
        {
            std::fill (channel.begin(), channel.end(), 0.0);
            channel[0] = 1.0;
        }

    fresh->process (64, 16, a.pointers.data());
    used->process (64, 16, b.pointers.data());
    EXPECT_EQ (a.data, b.data);
}

TEST (FilterDesign, NewParametersKeepTheStatesAndReplaceTheCoefficients)
{
    auto f = makeLowPass (48000.0, 1000.0, 4);
    auto reference = makeLowPass (48000.0, 1000.0, 4);
    Channels<double> signal (1, 200);
    auto copy = signal.data;
    double* copyPointer[] = { copy[0].data() };

    f->process (100, 1, signal.pointers.data());
    reference->process (100, 1, copyPointer);

    auto p = f->getParams();
    // Setting identical parameters again must neither reset state nor change output, so f stays
    // sample-identical to the untouched reference.
    f->setParams (p);                                             // the same set again: nothing changes
    f->process (100, 1, std::vector<double*> { signal.data[0].data() + 100 }.data());
    reference->process (100, 1, std::vector<double*> { copy[0].data() + 100 }.data());
    EXPECT_EQ (signal.data[0], copy[0]);

    // Slot 2 holds the cut-off; at the new cut-off a Butterworth magnitude is 1/sqrt(2), i.e. -3
    // dB.
    p[2] = 2000.0;
    f->setParams (p);
    EXPECT_EQ (f->getParams()[2], 2000.0);
    EXPECT_NEAR (std::abs (f->getResponse (2000.0 / 48000.0)), std::sqrt (0.5), 1e-9);
}

TEST (FilterDesign, NeverDesignedFilterPassesItsInputThrough)
{
    OversamplingFilter f;
    f.reset();
    // Before any design the response is unity, there are no sections, the parameters are defaults
    // and processing leaves samples unchanged.
    EXPECT_EQ (f.getResponse (0.2), Dsp::Complex (1.0, 0.0));
    EXPECT_TRUE (f.getPoleZeroPairs().empty());
    EXPECT_EQ (f.getParams(), Dsp::FilterParams());

    Channels<float> channels (16, 32);
    const auto original = channels.data;
    f.process (32, 16, channels.pointers.data());
    EXPECT_EQ (channels.data, original);
}

TEST (FilterDesign, PoleZeroPairsAreTheDigitalSections)
{
    auto f = makeLowPass (48000.0, 1000.0, 5);
    const auto pairs = f->getPoleZeroPairs();
    // Order 5 gives two second-order sections plus one first-order section, with the first-order
    // one last.
    ASSERT_EQ (pairs.size(), 3u);
    EXPECT_TRUE (pairs[2].isFirstOrder());

    for (const auto& section : pairs)
    {
        EXPECT_LT (std::abs (section.poles[0]), 1.0);
        EXPECT_EQ (section.zeros[0], Dsp::Complex (-1.0, 0.0));
    }
}

TEST (FilterDesign, ProcessAndSetParamsAllocateNothing)
{
    auto lowPass = makeLowPass (48000.0, 1000.0, 50);
    auto bandShelf = std::make_unique<Dsp::FilterDesign<BW::BandShelf<50>, 8>>();
    auto bandStop = std::make_unique<Dsp::FilterDesign<BW::BandStop<50>, 8>>();
    Channels<float> floats (16, 512);
    Channels<double> doubles (16, 512);

    Dsp::FilterParams p;
    // Slot 0 is the sample rate, 1 the order and 2 the frequency; the same set is fed to all three
    // designs.
    p[0] = 48000.0;
    p[1] = 50;
    p[2] = 2000.0;
    p[3] = 500.0;
    p[4] = 6.0;

    // Counting starts after every filter and buffer has been built, so only process, setParams and
    // reset are measured.
    PelmoraTest::ScopedAllocationCounter counter;
    lowPass->process (512, 16, floats.pointers.data());
    lowPass->process (512, 16, doubles.pointers.data());

    for (int order : { 1, 7, 50 })
    {
        // Orders 1, 7 and 50 cover a single first-order section, a mixed odd order and the
        // maximum.
        p[1] = order;
        lowPass->setParams (p);
        bandShelf->setParams (p);
        bandStop->setParams (p);
    }

    // These designs have 8 channels, so only the first 8 of the 16 buffers are passed.
    bandShelf->process (512, 8, floats.pointers.data());
    bandStop->process (512, 8, doubles.pointers.data());
    lowPass->reset();
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (FilterDesign, HighOrderFiltersStayStableOnLongInput)
{
    auto f = makeLowPass (48000.0, 1000.0, 50);
    std::vector<double> signal (48000);
    juce::Random random (3);

    for (auto& s : signal)
        s = random.nextDouble() * 2.0 - 1.0;

    double* channel[] = { signal.data() };
    f->process ((int) signal.size(), 1, channel);

    double peak = 0.0;
    for (auto s : signal)
    {
        ASSERT_TRUE (std::isfinite (s));
        peak = std::max (peak, std::abs (s));
    }

    // The input lies in [-1, 1), and a peak below 2 after one second of noise shows the order-50
    // cascade neither blew up nor went non-finite.
    EXPECT_LT (peak, 2.0);
}
