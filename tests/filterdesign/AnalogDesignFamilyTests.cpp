// What every analog-family design shares, checked across the Chebyshev, elliptic, Bessel and
// Legendre families: both call forms, the order truncation, stable poles up to the maximum
// order, the one-pole orientation of odd high-passes, the prototype cache, allocation-free
// designs, the limits on the cut-off and the normalisation of high-order bands near 0 Hz.
#include <gtest/gtest.h>

#include "filterdesign/BesselDesign.h"
#include "filterdesign/ButterworthDesign.h"
#include "filterdesign/ChebyshevIDesign.h"
#include "filterdesign/ChebyshevIIDesign.h"
#include "filterdesign/EllipticDesign.h"
#include "filterdesign/LegendreDesign.h"
#include "support/AllocationCounter.h"
#include "support/FilterResponse.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace
{
using namespace PelmoraTest;
namespace C1 = Dsp::ChebyshevI::Design;
namespace C2 = Dsp::ChebyshevII::Design;
namespace EL = Dsp::Elliptic::Design;
namespace BE = Dsp::Bessel::Design;
namespace LE = Dsp::Legendre::Design;

// Sample rate for every design in this file; it is also the first entry of the typical-value table
// below.
constexpr double fs = 48000.0;

using NewFamilyDesigns = std::tuple<
    C1::LowPass<50>, C1::HighPass<50>, C1::BandPass<50>, C1::BandStop<50>, C1::LowShelf<50>, C1::HighShelf<50>, C1::BandShelf<50>,
    C2::LowPass<50>, C2::HighPass<50>, C2::BandPass<50>, C2::BandStop<50>, C2::LowShelf<50>, C2::HighShelf<50>, C2::BandShelf<50>,
    EL::LowPass<50>, EL::HighPass<50>, EL::BandPass<50>, EL::BandStop<50>,
    BE::LowPass<25>, BE::HighPass_new<25>, BE::HighPass_deprecated<25>, BE::BandPass<25>, BE::BandStop<25>, BE::LowShelf<25>,
    LE::LowPass<25>, LE::HighPass_new<25>, LE::HighPass_deprecated<25>, LE::BandPass<25>, LE::BandStop<25>>;

// Calls f once per tuple element with a null pointer of that element's type, so the callback can
// name the design type through decltype without building one. The comma fold runs the calls in
// tuple order.
template <typename Function, std::size_t... I>
void forEachDesignType (Function&& f, std::index_sequence<I...>)
{
    (f (static_cast<std::tuple_element_t<I, NewFamilyDesigns>*> (nullptr)), ...);
}

template <typename Function>
void forEachDesignType (Function&& f)
{
    // Indices 0 to N - 1 for the N types in NewFamilyDesigns (29 here), so each family and shape
    // is visited exactly once.
    forEachDesignType (f, std::make_index_sequence<std::tuple_size_v<NewFamilyDesigns>>());
}

// Typical values for each parameter id, so any design can be given a parameter set.
template <class Design>
Dsp::FilterParams typicalParams (int order)
{
    Dsp::FilterParams p;
    // Slots are filled in the order of Design::parameterIds, so slot i holds the design's i-th
    // parameter, not the parameter whose id is i.
    int i = 0;

    // Values by parameter id; -1 marks ids these families do not have.
    const double typical[Dsp::numParamIds] = { fs, 5000.0, -1, -1, 2000.0, -9.0, -1, (double) order, 0.5, 48.0, 0.0,
                                               -1, -1, -1, -1, -1, -1 };

    for (auto id : Design::parameterIds)
    {
        // An id without a typical value fails the test, rather than silently passing -1 to the
        // design.
        EXPECT_NE (typical[id], -1.0) << "unexpected parameter id " << id;
        p[i++] = typical[id];
    }

    return p;
}

// The closed-form designs cannot fail; the root-finding ones report a failed search by throwing.
static_assert (noexcept (std::declval<C1::LowPass<50>&>().applyParameters (Dsp::FilterParams())));
static_assert (noexcept (std::declval<EL::BandStop<50>&>().applyParameters (Dsp::FilterParams())));
// std::declval forms the call only inside an unevaluated operand, so these checks build no design
// and test the exception specification alone.
static_assert (! noexcept (std::declval<BE::LowShelf<25>&>().applyParameters (Dsp::FilterParams())));
static_assert (! noexcept (std::declval<LE::BandPass<25>&>().applyParameters (Dsp::FilterParams())));

// Compares coefficients with exact equality, so two ways of designing must run the same
// arithmetic, not merely land close. The stage count is asserted first, so the loop never reads a
// stage that one design lacks.
template <class Design>
void expectSameCascade (const Design& a, const Design& b)
{
    ASSERT_EQ (a.getCascade().numStages, b.getCascade().numStages);

    for (int i = 0; i < a.getCascade().numStages; ++i)
    {
        const auto& x = a.getCascade().stages[i];
        const auto& y = b.getCascade().stages[i];
        EXPECT_TRUE (x.a1 == y.a1 && x.a2 == y.a2 && x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2) << "stage " << i;
    }
}
} // namespace

// Each block designs once through makeParams, where the sample rate comes before the order, and
// once through positional arguments, where the order comes first. The two cascades must then be
// identical.
TEST (AnalogDesignFamilies, ExplicitArgumentsMeanWhatTheParameterSetMeans)
{
    // One design of every argument shape: bandwidth, gain, ripple, stop band, transition width,
    // workspaces.
    {
        C1::BandShelf<50> a, b;
        a.applyParameters (makeParams (fs, 3, 4000.0, 1500.0, 9.0, 0.5));
        b.applyParameters (3, fs, 4000.0, 1500.0, 9.0, 0.5);
        expectSameCascade (a, b);
    }
    {
        C2::HighShelf<50> a, b;
        a.applyParameters (makeParams (fs, 4, 4000.0, -6.0, 40.0));
        b.applyParameters (4, fs, 4000.0, -6.0, 40.0);
        expectSameCascade (a, b);
    }
    {
        EL::BandStop<50> a, b;
        a.applyParameters (makeParams (fs, 3, 4000.0, 1500.0, 0.5, -1.0));
        b.applyParameters (3, fs, 4000.0, 1500.0, 0.5, -1.0);
        expectSameCascade (a, b);
    }
    {
        EL::LowPass<50> a, b;
        a.applyParameters (makeParams (fs, 5, 4000.0, 1.0, 2.0));
        b.applyParameters (5, fs, 4000.0, 1.0, 2.0);
        expectSameCascade (a, b);
    }
    {
        BE::LowShelf<25> a, b;
        // The positional forms of the root-finding designs also take, as trailing arguments, the
        // workspaces their search uses.
        Dsp::Bessel::PolynomialWorkspace workspace;
        a.applyParameters (makeParams (fs, 5, 4000.0, 12.0));
        b.applyParameters (5, fs, 4000.0, 12.0, workspace);
        expectSameCascade (a, b);
    }
    {
        LE::BandPass<25> a, b;
        // Legendre takes two workspaces: the optimum-L one first, then the root-finder one.
        Dsp::Legendre::OptimumLWorkspace polynomial;
        Dsp::Legendre::PolynomialWorkspace roots;
        a.applyParameters (makeParams (fs, 4, 4000.0, 1500.0));
        b.applyParameters (4, fs, 4000.0, 1500.0, polynomial, roots);
        expectSameCascade (a, b);
    }
}

TEST (AnalogDesignFamilies, EveryDesignTruncatesTheOrderAndKeepsItsPolesInsideTheUnitCircle)
{
    forEachDesignType ([] (auto* type)
    {
        using Design = std::remove_pointer_t<decltype (type)>;
        SCOPED_TRACE (Design::getDesignName());
        // Designs that take a bandwidth are band transforms, which double the poles. An order n
        // therefore gives a digital layout of 2n poles; the other designs give n.
        const auto isBand = std::find (std::begin (Design::parameterIds), std::end (Design::parameterIds), Dsp::bandwidthHz)
                            != std::end (Design::parameterIds);

        auto truncated = std::make_unique<Design>();
        auto exact = std::make_unique<Design>();
        auto p = typicalParams<Design> (3);
        exact->applyParameters (p);
        // Slot 1 is the order. Since 3.9 must design exactly like 3, the order is truncated, not
        // rounded up to 4.
        p[1] = 3.9;
        truncated->applyParameters (p);
        expectSameCascade (*truncated, *exact);

        // Covers order 1, a single pair, odd and even middle orders, and the type's maxOrder: 50
        // for Chebyshev and elliptic, 25 for Bessel and Legendre.
        for (int order : { 1, 2, 7, 12, Design::maxOrder })
        {
            auto d = std::make_unique<Design>();
            d->applyParameters (typicalParams<Design> (order));
            EXPECT_EQ (d->getDigitalLayout().count, isBand ? 2 * order : order) << "order " << order;

            for (const auto& s : d->getPoleZeroPairs())
                for (const auto& pole : s.poles)
                    EXPECT_LT (std::abs (pole), 1.0) << "order " << order;

            // Frequencies are in cycles per sample, where 0 is DC and 0.5 is Nyquist. The response
            // must stay finite at both ends and in between.
            for (double f : { 0.0, 0.1, 0.25, 0.5 })
                EXPECT_TRUE (std::isfinite (std::abs (d->getResponse (f)))) << "order " << order;
        }
    });
}

TEST (AnalogDesignFamilies, OddHighPassesArePositiveAtNyquistAndTheDeprecatedOnesInverted)
{
    // Each odd order has one real pole. At Nyquist every new high-pass must give a real response
    // above 0.5 with no imaginary part, so that pole may not flip the sign.
    for (int n : { 1, 3, 5 })
    {
        SCOPED_TRACE (testing::Message() << "order " << n);
        C1::HighPass<50> chebyshevI;
        C2::HighPass<50> chebyshevII;
        EL::HighPass<50> elliptic;
        BE::HighPass_new<25> besselNew;
        BE::HighPass_deprecated<25> besselOld;
        LE::HighPass_new<25> legendreNew;
        LE::HighPass_deprecated<25> legendreOld;
        chebyshevI.applyParameters (makeParams (fs, n, 3000.0, 1.0));
        chebyshevII.applyParameters (makeParams (fs, n, 3000.0, 40.0));
        elliptic.applyParameters (makeParams (fs, n, 3000.0, 1.0, 0.0));
        besselNew.applyParameters (makeParams (fs, n, 3000.0));
        besselOld.applyParameters (makeParams (fs, n, 3000.0));
        legendreNew.applyParameters (makeParams (fs, n, 3000.0));
        legendreOld.applyParameters (makeParams (fs, n, 3000.0));

        for (const auto& r : { chebyshevI.getResponse (0.5), chebyshevII.getResponse (0.5), elliptic.getResponse (0.5),
                               besselNew.getResponse (0.5), legendreNew.getResponse (0.5) })
        {
            EXPECT_GT (r.real(), 0.5);
            EXPECT_NEAR (r.imag(), 0.0, 1e-9);
        }

        for (double f : { 0.5, 0.2, 0.05 })
        {
            // Exact equality with the negation shows that the deprecated Bessel and Legendre
            // high-passes differ only in sign, at Nyquist and down toward DC.
            EXPECT_EQ (besselOld.getResponse (f), -besselNew.getResponse (f)) << f;
            EXPECT_EQ (legendreOld.getResponse (f), -legendreNew.getResponse (f)) << f;
        }
    }
}

TEST (AnalogPrototypes, AnUnchangedDesignKeepsTheLayoutAndAChangedValueRecomputesIt)
{
    // A marker written into the first section survives an unchanged design only.
    const Dsp::Complex marker (0.125, 0.25);
    // Every prototype below writes into this same array of 25 sections.
    Dsp::StagePolesZeros storage[25] {};

    // Designs once so the prototype holds a result, then writes the marker into the shared
    // storage. The same call is repeated and the marker must survive, since nothing is recomputed.
    // One value is then changed, and the section must be rewritten.
    const auto check = [&] (auto& prototype, auto&& designSame, auto&& designChanged, const char* name)
    {
        SCOPED_TRACE (name);
        designSame();
        storage[0].poles[0] = marker;
        designSame();
        EXPECT_EQ (storage[0].poles[0], marker);
        designChanged();
        EXPECT_NE (storage[0].poles[0], marker);
        EXPECT_GT (prototype.count, 0);
    };

    // The second argument allows at most two poles per section, so 25 sections hold 50.
    Dsp::ChebyshevI::AnalogLowPassPrototype c1 (storage, 50);
    check (c1, [&] { c1.design (4, 1.0); }, [&] { c1.design (4, 1.5); }, "Chebyshev I low-pass");
    Dsp::ChebyshevI::AnalogLowShelfPrototype s1 (storage, 50);
    check (s1, [&] { s1.design (4, 6.0, 1.0); }, [&] { s1.design (4, 6.5, 1.0); }, "Chebyshev I low shelf");
    Dsp::ChebyshevII::AnalogLowPassPrototype c2 (storage, 50);
    check (c2, [&] { c2.design (4, 40.0); }, [&] { c2.design (4, 41.0); }, "Chebyshev II low-pass");
    Dsp::ChebyshevII::AnalogLowShelfPrototype s2 (storage, 50);
    check (s2, [&] { s2.design (4, 6.0, 40.0); }, [&] { s2.design (4, 6.0, 30.0); }, "Chebyshev II low shelf");
    Dsp::Elliptic::AnalogLowPassPrototype el (storage, 50);
    check (el, [&] { el.design (4, 1.0, 0.0); }, [&] { el.design (4, 1.0, 0.5); }, "elliptic");

    Dsp::Bessel::PolynomialWorkspace besselRoots;
    Dsp::Bessel::AnalogLowShelfPrototype bs (storage, 25);
    // The Bessel shelf changes its order rather than its gain. The Legendre prototype takes only
    // an order besides its workspaces, so its change is 4 to 6.
    check (bs, [&] { bs.design (4, 6.0, besselRoots); }, [&] { bs.design (5, 6.0, besselRoots); }, "Bessel low shelf");
    Dsp::Legendre::OptimumLWorkspace polynomial;
    Dsp::Legendre::PolynomialWorkspace legendreRoots;
    Dsp::Legendre::AnalogLowPassPrototype le (storage, 25);
    check (le, [&] { le.design (4, polynomial, legendreRoots); }, [&] { le.design (6, polynomial, legendreRoots); }, "Legendre");
}

TEST (AnalogDesignFamilies, DesigningAllocatesNothing)
{
    forEachDesignType ([] (auto* type)
    {
        using Design = std::remove_pointer_t<decltype (type)>;
        // Construction and the parameter sets happen before the counter exists, so only the two
        // applyParameters calls are counted.
        auto d = std::make_unique<Design>();
        // Order 9 at most, which stays inside the 25 allowed for the Bessel and Legendre types.
        const auto p = typicalParams<Design> (std::min (Design::maxOrder, 9));
        auto q = p;
        // Scaling slot 2 by 1.5 gives the second call a changed value rather than a repeat of the
        // first. The root-finding families get no workspace here, so their search must also run
        // without the heap.
        q[2] *= 1.5;

        PelmoraTest::ScopedAllocationCounter counter;
        d->applyParameters (p);
        d->applyParameters (q);
        EXPECT_EQ (counter.getCount(), 0u) << Design::getDesignName();
    });
}

TEST (AnalogDesignFamilies, CutoffsAtOrBeyondTheBandLimitsGiveStableFilters)
{
    // 0 Hz, Nyquist and beyond are held 1e-8 rad inside the band; in-band cut-offs are untouched.
    for (double cutoff : { 0.0, -100.0, 24000.0, 30000.0 })
    {
        // 24000 Hz is exactly Nyquist at 48 kHz, 0 is DC, and -100 and 30000 lie outside the band.
        // Each design must still place every pole inside the unit circle.
        SCOPED_TRACE (testing::Message() << "cut-off " << cutoff);
        C1::LowPass<50> lowPass;
        EL::HighPass<50> highPass;
        C2::LowShelf<50> shelf;
        lowPass.applyParameters (makeParams (fs, 4, cutoff, 1.0));
        highPass.applyParameters (makeParams (fs, 5, cutoff, 1.0, 0.0));
        shelf.applyParameters (makeParams (fs, 3, cutoff, 6.0, 40.0));

        for (const auto& s : lowPass.getPoleZeroPairs())
            for (const auto& p : s.poles)
                EXPECT_LT (std::abs (p), 1.0);

        for (const auto& s : highPass.getPoleZeroPairs())
            for (const auto& p : s.poles)
                EXPECT_LT (std::abs (p), 1.0);

        for (const auto& s : shelf.getPoleZeroPairs())
            for (const auto& p : s.poles)
                EXPECT_LT (std::abs (p), 1.0);

        EXPECT_TRUE (std::isfinite (std::abs (lowPass.getResponse (0.1))));
        EXPECT_TRUE (std::isfinite (std::abs (highPass.getResponse (0.1))));
    }

    // Compares 30000 Hz with a cut-off given just inside Nyquist. 0.49999999 × 48000 is
    // 23999.99952 Hz, which is 2π × 1e-8 (about 6.3e-8 rad) below π. That is close enough to the
    // 1e-8 rad clamp for the magnitudes to agree within 1e-6.
    C1::LowPass<50> limited, inside;
    limited.applyParameters (makeParams (fs, 4, 30000.0, 1.0));
    inside.applyParameters (makeParams (fs, 4, 0.49999999 * fs, 1.0));

    for (double f : { 0.1, 0.3, 0.45 })
        EXPECT_NEAR (std::abs (limited.getResponse (f)), std::abs (inside.getResponse (f)), 1e-6) << f;
}

TEST (AnalogDesignFamilies, HighOrderBandPassesNearZeroHertzAreNormalisedToTheirPassBand)
{
    // Narrow or near-0 Hz bands of a high order: each stage's numerator and denominator at the
    // centre is around 1e-7, so their products over 40 to 50 stages leave the range of a double
    // while the stages' ratios do not. The filter-bank analyser builds such bands from a stored
    // steepness: its lowest band is centred on 13.75 Hz and 1/n octave wide (1/3 by default,
    // 1/24 at the narrowest), designed at the edges' mean with their distance as the width.
    struct Case { int order; double sampleRate, centre, width; };
    // The edges lie half a band, in octaves, either side of 13.75 Hz. With 3 bands per octave they
    // are 12.25 and 15.43 Hz, giving centre 13.84 and width 3.18. With 24 they are 13.55 and 13.95
    // Hz, giving width 0.40.
    const auto lowestBand = [] (int order, double sampleRate, int bandsPerOctave)
    {
        const auto low = 13.75 * std::pow (2.0, -0.5 / bandsPerOctave), high = 13.75 * std::pow (2.0, 0.5 / bandsPerOctave);
        return Case { order, sampleRate, (low + high) / 2, high - low };
    };

    // The 10 Hz cases put the lower edge at 5 Hz. The 100 Hz cases, 400 Hz wide, put it at -100
    // Hz, below 0, so the band transform has to clamp it.
    const Case cases[] = {
        { 40, 96000.0, 10.0, 10.0 },  { 50, 96000.0, 10.0, 10.0 },
        { 40, 192000.0, 10.0, 10.0 }, { 50, 192000.0, 10.0, 10.0 },
        lowestBand (50, 96000.0, 3), lowestBand (50, 192000.0, 3), lowestBand (50, 192000.0, 24),
        { 45, 96000.0, 100.0, 400.0 }, { 50, 192000.0, 100.0, 400.0 },
    };

    Dsp::Butterworth::Design::BandPass<50> butterworth;
    C1::BandPass<50> chebyshev;
    EL::BandPass<50> elliptic;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "order " << c.order << ", " << c.sampleRate << " Hz, centre " << c.centre
                                         << ", width " << c.width);
        butterworth.applyParameters (c.order, c.sampleRate, c.centre, c.width);
        chebyshev.applyParameters (c.order, c.sampleRate, c.centre, c.width, 0.5);
        elliptic.applyParameters (c.order, c.sampleRate, c.centre, c.width, 0.5, 0.0);

        const auto check = [&] (const char* name, const auto& design)
        {
            SCOPED_TRACE (name);
            // The layout's gain is the pass band's level at the centre: 1, or the bottom of the
            // ripple for an even order of the rippled families.
            const auto& layout = design.getDigitalLayout();
            // normalW is in radians per sample; dividing by 2π gives the cycles per sample that
            // getResponse takes. The magnitude there must match normalGain within a relative 1e-6.
            EXPECT_NEAR (std::abs (design.getResponse (layout.normalW / (2 * pi))), layout.normalGain, 1e-6 * layout.normalGain);
            // 10^(-0.5/20), about 0.944, is the bottom of the 0.5 dB ripple given to the Chebyshev
            // and elliptic designs. The 1e-12 allowance absorbs rounding.
            EXPECT_GE (layout.normalGain, std::pow (10.0, -0.5 / 20) - 1e-12);

            for (double hz : { 0.0, c.centre / 2, c.centre, c.centre * 2, 1000.0, c.sampleRate / 4, c.sampleRate / 2 })
            {
                // Hertz over the sample rate gives cycles per sample. No probe may exceed unity by
                // more than 1e-6, so normalisation never lifts any frequency above the pass band.
                const auto magnitude = std::abs (design.getResponse (hz / c.sampleRate));
                EXPECT_TRUE (std::isfinite (magnitude)) << hz << " Hz";
                EXPECT_LE (magnitude, 1.0 + 1e-6) << hz << " Hz";
            }
        };

        check ("Butterworth", butterworth);
        check ("Chebyshev I", chebyshev);
        check ("elliptic", elliptic);
    }
}
