// What the analog families add to the smoothed process: the prototype cache during glides (a
// frequency glide designs the prototype at most once, a glide of a prototype input on every
// sample), stage counts by order, the band-shelf normalisation point, the orientation twins,
// shelves at 0 dB, and a root search that fails in the middle of a block.
#include <gtest/gtest.h>

#include "filterdesign/RootFinder.h"
#include "support/FilterResponse.h"
#include "support/SmoothedFilterHarness.h"

#include <cmath>
#include <memory>

namespace
{
using namespace PelmoraTest;
using PelmoraTest::makeParams;
namespace Catalogue = Dsp::Catalogue;

constexpr double fs = 48000.0;

template <class D>
bool hasParameter (const Dsp::Filter& f, int id)
{
    return f.findParameterIndex (id) >= 0;
}

// Reads the scratch design's prototype reset counter; the difference between two readings is the
// number of times the prototype computed its layout.
template <class D>
unsigned prototypeComputations (const SmoothedUnderTest<D>& f)
{
    return f.scratchDesign.getAnalogPrototype().numResets;
}

// Runs a glide of `length` samples from `from` to `to` and answers how often the scratch
// design's prototype computed its layout meanwhile.
template <class D>
unsigned computationsDuringGlide (SmoothedUnderTest<D>& f, const Dsp::FilterParams& to, int length)
{
    // The glide is exactly as long as the block, so one process call runs it to its end, which the
    // remainingSamples check below confirms.
    NoiseChannels<double> signal (2, length);
    f.setTransitionLength (length);
    const auto before = prototypeComputations (f);
    f.setParams (to);
    f.process (length, 2, signal.pointers.data());
    EXPECT_EQ (f.remainingSamples, 0);
    return prototypeComputations (f) - before;
}

TEST (SmoothedAnalogFamilies, PrototypeIsDesignedOncePerFrequencyGlideAndEverySampleOfAShapeGlide)
{
    Catalogue::forEachDesign ([] (auto tag)
    {
        using D = typename decltype (tag)::type;

        // Single-biquad designs have no analog prototype, so they are skipped at compile time.
        if constexpr (! D::isSingleBiquad)
        {
            auto f = std::make_unique<SmoothedUnderTest<D>>();
            const auto start = paramsOf (*f, startValue);
            const auto name = f->getName();

            // frequency (and band width) only
            auto moved = start;
            moved[f->findParameterIndex (Dsp::frequency)] = 3000.0;

            // Band designs also glide their width, which must not cost a prototype design either.
            if (const int b = f->findParameterIndex (Dsp::bandwidthHz); b >= 0)
                moved[b] = 500.0;

            f->setParams (start);
            // At most one computation: the glide may need the prototype once if the scratch design
            // has none of this shape yet, but the frequency steps themselves never redesign it.
            EXPECT_LE (computationsDuringGlide (*f, moved, 20), 1u) << name;
            EXPECT_EQ (computationsDuringGlide (*f, start, 20), 0u) << name << ": a warm scratch design searches nothing";

            for (int id : { Dsp::gain, Dsp::rippleDb, Dsp::stopbandDb, Dsp::transitionWidth })
            {
                if (const int k = f->findParameterIndex (id); k >= 0)
                {
                    auto shaped = start;
                    // A glide of a shape parameter changes the prototype on each sample, so 20
                    // samples cost 20 computations.
                    shaped[k] = targetValue (id);
                    EXPECT_EQ (computationsDuringGlide (*f, shaped, 20), 20u) << name << " id " << id;
                    // A one-sample glide back puts the filter on the start values before the next
                    // parameter is tried.
                    computationsDuringGlide (*f, start, 1);
                }
            }
        }
    });
}

TEST (SmoothedAnalogFamilies, StageCountsFollowTheTruncatedOrder)
{
    Catalogue::forEachDesign ([] (auto tag)
    {
        using D = typename decltype (tag)::type;

        if constexpr (! D::isSingleBiquad)
        {
            auto f = std::make_unique<SmoothedUnderTest<D>>();
            const bool band = f->findParameterIndex (Dsp::bandwidthHz) >= 0;
            const int orderIndex = f->findParameterIndex (Dsp::order);
            auto p = paramsOf (*f, startValue);
            f->setParams (p);

            // 5.9 is truncated to order 5, and maxOrder checks the largest cascade the design can
            // hold.
            for (double order : { 7.0, 5.9, (double) D::maxOrder })
            {
                const int n = (int) order;
                p[orderIndex] = order;
                f->setTransitionLength (4);
                f->setParams (p);

                // the glide's scratch cascade follows the running order, copied at once
                NoiseChannels<double> signal (1, 4);
                f->process (4, 1, signal.pointers.data());

                // Band designs need one stage per order; the others need one per pole pair plus
                // one for an odd pole, e.g. 7 gives 4 stages, 5 gives 3.
                const int expected = band ? n : (n + 1) / 2;
                EXPECT_EQ (f->getDesign().getCascade().numStages, expected) << f->getName() << " order " << order;
                EXPECT_EQ (f->scratchDesign.getCascade().numStages, expected) << f->getName() << " order " << order;
            }
        }
    });
}

TEST (SmoothedAnalogFamilies, ChebyshevIILowPassMeetsItsStopBand)
{
    // Stages follow (order + 1) / 2: 4 gives 2, 5 gives 3, 7 gives 4.
    const struct { int order, stages; } cases[] = { { 4, 2 }, { 5, 3 }, { 7, 4 } };

    for (const auto& c : cases)
    {
        auto f = std::make_unique<SmoothedUnderTest<Dsp::ChebyshevII::Design::LowPass<50>>>();
        // The glide starts from order 5, 3000 Hz, 30 dB, so the 16 processed samples must land on
        // the target design.
        f->setParams (makeParams (fs, 5, 3000.0, 30.0));
        f->setTransitionLength (16);
        f->setParams (makeParams (fs, c.order, 1000.0, 48.0));

        NoiseChannels<double> signal (1, 16);
        f->process (16, 1, signal.pointers.data());

        for (const Dsp::Filter* design : { (const Dsp::Filter*) f.get() })
        {
            EXPECT_EQ (f->getDesign().getCascade().numStages, c.stages);
            // Unit gain at DC, the stop-band edge at 1000 Hz exactly -48 dB, and every 250 Hz step
            // from there to Nyquist at least that far down.
            EXPECT_NEAR (std::abs (design->getResponse (0.0)), 1.0, 1e-9) << c.order;
            EXPECT_NEAR (responseDb (*design, 1000.0 / fs), -48.0, 0.01) << c.order;

            for (double hz = 1000.0; hz < 24000.0; hz += 250.0)
                EXPECT_LE (responseDb (*design, hz / fs), -47.99) << c.order << " at " << hz;
        }

        // the scratch design ended on the same filter
        EXPECT_NEAR (responseDb (f->scratchDesign, 1000.0 / fs), -48.0, 0.01);
    }
}

TEST (SmoothedAnalogFamilies, BandShelvesNormaliseAtDcFromAQuarterOfTheRateUp)
{
    for (int index : { 9, 16, 23 })      // the Butterworth, Chebyshev I and Chebyshev II band shelves
    {
        Catalogue::visitDesign (index, [] (auto tag)
        {
            using D = typename decltype (tag)::type;
            // A centre of 12000 Hz is a quarter of 48 kHz and must normalise at DC (normalW 0);
            // one hertz below must normalise at pi.
            const struct { double centre, normalW; } cases[] = { { 12000.0, 0.0 }, { 11999.0, PelmoraTest::pi } };

            if constexpr (! D::isSingleBiquad)
            for (const auto& c : cases)
            {
                auto f = std::make_unique<SmoothedUnderTest<D>>();
                auto p = paramsOf (*f, targetValue);
                p[f->findParameterIndex (Dsp::frequency)] = c.centre;

                // The first setParams takes effect at once; repeating the same parameters starts a
                // 3-sample glide, so both the main design and the scratch design are designed
                // through the process.
                f->setParams (p);
                f->setTransitionLength (3);
                f->setParams (p);
                NoiseChannels<double> signal (1, 3);
                f->process (3, 1, signal.pointers.data());

                EXPECT_EQ (f->getDesign().getDigitalLayout().normalW, c.normalW) << f->getName() << " " << c.centre;
                EXPECT_EQ (f->scratchDesign.getDigitalLayout().normalW, c.normalW) << f->getName() << " " << c.centre;
            }
        });
    }
}

TEST (SmoothedAnalogFamilies, EllipticTransitionWidthGlidesLinearly)
{
    SmoothedUnderTest<Dsp::Elliptic::Design::LowPass<50>> f;
    f.setParams (makeParams (fs, 4, 1000.0, 0.5, 0.0));
    f.setTransitionLength (10);
    // Index 4 is the transition width, gliding from 0 to 1 over 10 samples, so it must step by 0.1
    // per sample: 0.1, 0.2, up to 1.0.
    f.setParams (makeParams (fs, 4, 1000.0, 0.5, 1.0));

    NoiseChannels<double> signal (1, 10);

    for (int i = 0; i < 10; ++i)
    {
        f.process (1, 1, signal.at (i).data());
        EXPECT_NEAR (f.runningParams[4], 0.1 * (i + 1), 1e-12);
    }
}

// _deprecated twins: the odd order's first-order section is negated in the high-passes.
TEST (SmoothedAnalogFamilies, HighPassTwinsDifferOnlyInPolarityAtOddOrders)
{
    const struct { int newIndex, deprecatedIndex; } twins[] = { { 1, 2 }, { 29, 30 }, { 35, 36 } };

    for (const auto& t : twins)
    {
        for (int order : { 4, 5 })
        {
            std::vector<double> outputs[2];
            int which = 0;

            for (int index : { t.newIndex, t.deprecatedIndex })
            {
                Catalogue::visitDesign (index, [&] (auto tag)
                {
                    using D = typename decltype (tag)::type;
                    auto f = std::make_unique<SmoothedUnderTest<D>>();
                    NoiseChannels<double> signal (1, 200);
                    // 50 samples settle at 500 Hz, then a 100-sample glide to 2000 Hz is followed
                    // by 50 samples at the target.
                    f->setParams (makeParams (fs, order, 500.0));
                    f->process (50, 1, signal.pointers.data());
                    f->setTransitionLength (100);
                    f->setParams (makeParams (fs, order, 2000.0));
                    f->process (150, 1, signal.at (50).data());
                    outputs[which++] = signal.data[0];
                });
            }

            for (size_t i = 0; i < outputs[0].size(); ++i)
                ASSERT_EQ (outputs[1][i], order % 2 == 1 ? -outputs[0][i] : outputs[0][i]) << t.newIndex << " " << order << " " << i;
        }
    }
}

TEST (SmoothedAnalogFamilies, BesselShelfAtZeroDecibelsIsTransparentOrAnAllPass)
{
    for (int order : { 4, 5 })
    {
        auto f = std::make_unique<SmoothedUnderTest<Dsp::Bessel::Design::LowShelf<25>>>();
        f->setParams (makeParams (fs, order, 1000.0, -6.0));
        f->setTransitionLength (8);
        // The gain glides from -6 dB to 0 dB over 8 samples, which the first process call
        // consumes.
        f->setParams (makeParams (fs, order, 1000.0, 0.0));

        NoiseChannels<double> signal (1, 64);
        const auto input = signal.data[0];
        f->process (8, 1, signal.pointers.data());
        // Resetting clears the filter memory, so the 56 later samples are compared against the
        // input with no tail from the glide.
        f->reset();
        f->process (56, 1, signal.at (8).data());

        for (double hz : { 10.0, 500.0, 1000.0, 5000.0, 20000.0 })
            EXPECT_NEAR (std::abs (f->getResponse (hz / fs)), 1.0, 1e-9) << order << " " << hz;

        double largestDifference = 0.0;

        for (size_t i = 8; i < 64; ++i)
            largestDifference = std::max (largestDifference, std::abs (signal.data[0][i] - input[i]));

        // An even order at 0 dB passes the input through; an odd order must still differ from it.
        if (order % 2 == 0)
            EXPECT_LT (largestDifference, 1e-9);
        else
            EXPECT_GT (largestDifference, 1e-3) << "an odd order leaves a first-order all-pass";
    }
}

TEST (SmoothedAnalogFamilies, ChebyshevShelvesStayFiniteThroughZeroDecibels)
{
    // Catalogue indices of the Chebyshev shelves, checked because their design passes through a
    // gain of exactly 0 dB.
    for (int index : { 14, 15, 16, 21, 22, 23 })
    {
        Catalogue::visitDesign (index, [] (auto tag)
        {
            using D = typename decltype (tag)::type;
            auto f = std::make_unique<SmoothedUnderTest<D>>();
            auto p = paramsOf (*f, startValue);
            const int g = f->findParameterIndex (Dsp::gain);
            NoiseChannels<double> signal (8, 64);

            // -6 dB to 6 dB over 4 samples steps by 3 dB: -3, 0, 3, 6, so the second sample runs
            // the design at exactly 0 dB.
            p[g] = -6.0;
            f->setParams (p);
            f->setTransitionLength (4);
            p[g] = 6.0;
            f->setParams (p);

            f->process (1, 8, signal.pointers.data());
            f->process (1, 8, signal.at (1).data());
            EXPECT_EQ (f->runningParams[g], 0.0);
            f->process (62, 8, signal.at (2).data());

            for (const auto& channel : signal.data)
                for (auto s : channel)
                    ASSERT_TRUE (std::isfinite (s)) << f->getName();
        });
    }
}

TEST (SmoothedAnalogFamilies, FailedRootSearchMidBlockKeepsTheLastCoefficientsAndRetries)
{
    using Shelf = Dsp::Bessel::Design::LowShelf<25>;
    auto f = std::make_unique<SmoothedUnderTest<Shelf>>();
    NoiseChannels<double> signal (8, 96);
    // Settles 16 samples at 0 dB before any search is made to fail.
    f->setParams (makeParams (fs, 4, 1000.0, 0.0));
    f->process (16, 8, signal.pointers.data());
    f->setTransitionLength (64);

    {
        // every search fails: the glide keeps the scratch cascade it had, the main design its own
        const Dsp::RootFinderWorkspace::ScopedIterationLimit failing (1);
        EXPECT_NO_THROW (f->setParams (makeParams (fs, 4, 1000.0, 12.0)));
        EXPECT_NO_THROW (f->process (32, 8, signal.at (16).data()));
    }

    // The glide advanced through the failed samples: 64 - 32 = 32 remain.
    EXPECT_EQ (f->remainingSamples, 32);
    // A designed order of -1 marks a prototype whose last search failed.
    EXPECT_EQ (f->scratchDesign.getAnalogPrototype().getDesignedOrder(), -1);

    // 48 samples finish the remaining 32 of the glide and run 16 more on the target.
    f->process (48, 8, signal.at (48).data());
    EXPECT_EQ (f->scratchDesign.getAnalogPrototype().getDesignedOrder(), 4) << "the next sample searched again";

    for (const auto& channel : signal.data)
        for (auto s : channel)
            ASSERT_TRUE (std::isfinite (s));

    Shelf reference;
    reference.applyParameters (makeParams (fs, 4, 1000.0, 12.0));
    // Exact equality with a plain design of the target shows the main design was redesigned once
    // searches succeed again.
    EXPECT_EQ (f->getResponse (0.01), reference.getResponse (0.01)) << "the main design was retried";

    const Dsp::RootFinderWorkspace::ScopedIterationLimit failing (1);
    EXPECT_NO_THROW (f->reset());
}

TEST (SmoothedAnalogFamilies, FailedMainDesignIsRetriedByTheProcess)
{
    using LowPass = Dsp::Bessel::Design::LowPass<25>;
    auto f = std::make_unique<SmoothedUnderTest<LowPass>>();
    NoiseChannels<double> signal (1, 32);
    f->setParams (makeParams (fs, 4, 1000.0));
    // Length 0 applies new parameters at once, with no glide.
    f->setTransitionLength (0);

    {
        const Dsp::RootFinderWorkspace::ScopedIterationLimit failing (1);
        f->setParams (makeParams (fs, 6, 1000.0));
        f->process (16, 1, signal.pointers.data());
        // Order 4 keeps its 2 stages while the order-6 design cannot be found.
        EXPECT_EQ (f->getDesign().getCascade().numStages, 2) << "the order 4 design stays while searches fail";
    }

    f->process (16, 1, signal.at (16).data());
    // Once searches succeed, the next process call builds the order-6 design of 3 stages.
    EXPECT_EQ (f->getDesign().getCascade().numStages, 3);
}
} // namespace
