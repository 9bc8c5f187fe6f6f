// The catalogue of the 51 designs: one row per design with what a client sees through
// Dsp::Filter (name, kind, parameter ids, order range, frequency name) and the storage and
// normalisation the design object is built with; and every filter instance the library offers,
// so that each template is compiled and constructed at least once.
#include <gtest/gtest.h>

#include "filterdesign/DesignCatalogue.h"
#include "filterdesign/FilterDesign.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Dsp;

constexpr double pi = 3.141592653589793;
// The row value for designs without an order parameter.
constexpr int noOrder = 0;

struct Row
{
    const char* name;
    // The filter kind the design reports through getFilterKind.
    int kind;
    // Parameter ids in the order getParameterInfo returns them.
    std::vector<int> ids;
    int maxOrder;               // noOrder for the single-biquad designs
    // Decides the expected name of the frequency parameter: "Center Frequency" when true, "Cutoff
    // Frequency" otherwise.
    bool centreFrequency;
    int stages, digitalPoles;   // 1 and 0 for the single-biquad designs
    double normalW;             // NaN: left to the prototype
};

// NaN never compares equal, so rows with this value skip the normalisation checks in checkStorage
// instead of comparing.
const double open = std::nan ("");

// Sample rate, order and frequency form the base list; band and shelf each add one id to it.
const std::vector<int> lp { sampleRate, order, frequency };
const std::vector<int> band { sampleRate, order, frequency, bandwidthHz };
const std::vector<int> shelf { sampleRate, order, frequency, gain };

// ids is taken by value, so the shared lists above stay unchanged; the extra ids are appended
// after the base ones.
std::vector<int> with (std::vector<int> ids, std::initializer_list<int> more)
{
    ids.insert (ids.end(), more);
    return ids;
}

// Catalogue order, as Dsp::Catalogue::Designs lists it.
const std::vector<Row> catalogue {
    { "Butterworth Low Pass", lowPass, lp, 50, false, 25, 50, 0 },
    { "Butterworth High Pass", highPass, lp, 50, false, 25, 50, 0 },
    { "Butterworth High Pass", highPass, lp, 50, false, 25, 50, 0 },
    { "Butterworth Band Pass", highPass, band, 50, true, 50, 100, 0 },
    { "Butterworth Band Stop", highPass, band, 50, true, 50, 100, 0 },
    { "Butterworth Low Shelf", lowShelf, shelf, 50, false, 25, 50, pi },
    { "Butterworth Low Shelf", lowShelf, shelf, 50, false, 25, 50, pi },
    { "Butterworth High Shelf", highShelf, shelf, 50, false, 25, 50, pi },
    { "Butterworth High Shelf", highShelf, shelf, 50, false, 25, 50, pi },
    { "Butterworth Band Shelf", bandShelf, with (band, { gain }), 50, true, 50, 100, pi },
    { "Chebyshev I Low Pass", lowPass, with (lp, { rippleDb }), 50, false, 25, 50, open },
    { "Chebyshev I High Pass", highPass, with (lp, { rippleDb }), 50, false, 25, 50, open },
    { "Chebyshev I Band Pass", highPass, with (band, { rippleDb }), 50, true, 50, 100, open },
    { "Chebyshev I Band Stop", highPass, with (band, { rippleDb }), 50, true, 50, 100, open },
    { "Chebyshev I Low Shelf", lowShelf, with (shelf, { rippleDb }), 50, false, 25, 50, pi },
    { "Chebyshev I High Shelf", highShelf, with (shelf, { rippleDb }), 50, false, 25, 50, pi },
    { "Chebyshev I Band Shelf", bandShelf, with (band, { gain, rippleDb }), 50, true, 50, 100, pi },
    { "Chebyshev II Low Pass", lowPass, with (lp, { stopbandDb }), 50, false, 25, 50, 0 },
    { "Chebyshev II High Pass", highPass, with (lp, { stopbandDb }), 50, false, 25, 50, 0 },
    { "Chebyshev II Band Pass", highPass, with (band, { stopbandDb }), 50, true, 50, 100, 0 },
    { "Chebyshev II Band Stop", highPass, with (band, { stopbandDb }), 50, true, 50, 100, 0 },
    { "Chebyshev II Low Shelf", lowShelf, with (shelf, { stopbandDb }), 50, false, 25, 50, pi },
    { "Chebyshev II High Shelf", highShelf, with (shelf, { stopbandDb }), 50, false, 25, 50, pi },
    { "Chebyshev II Band Shelf", bandShelf, with (band, { gain, stopbandDb }), 50, true, 50, 100, pi },
    { "Elliptic Low Pass", lowPass, with (lp, { rippleDb, transitionWidth }), 50, false, 25, 50, open },
    { "Elliptic High Pass", highPass, with (lp, { rippleDb, transitionWidth }), 50, false, 25, 50, open },
    { "Elliptic Band Pass", highPass, with (band, { rippleDb, transitionWidth }), 50, true, 50, 100, open },
    { "Elliptic Band Stop", highPass, with (band, { rippleDb, transitionWidth }), 50, true, 50, 100, open },
    { "Bessel Low Pass", lowPass, lp, 25, false, 13, 25, 0 },
    { "Bessel High Pass", highPass, lp, 25, false, 13, 25, 0 },
    { "Bessel High Pass", highPass, lp, 25, false, 13, 25, 0 },
    { "Bessel Band Pass", highPass, band, 25, true, 25, 50, 0 },
    { "Bessel Band Stop", highPass, band, 25, true, 25, 50, 0 },
    { "Bessel Low Shelf", lowShelf, shelf, 25, false, 25, 50, pi },
    { "Legendre Low Pass", lowPass, lp, 25, false, 13, 25, 0 },
    { "Legendre High Pass", highPass, lp, 25, false, 13, 25, 0 },
    { "Legendre High Pass", highPass, lp, 25, false, 13, 25, 0 },
    { "Legendre Band Pass", highPass, band, 25, true, 25, 50, 0 },
    { "Legendre Band Stop", highPass, band, 25, true, 25, 50, 0 },
    { "RBJ Low Pass", lowPass, { sampleRate, frequency, q }, noOrder, false, 1, 0, open },
    { "RBJ High Pass", highPass, { sampleRate, frequency, q }, noOrder, false, 1, 0, open },
    { "RBJ Band Pass 1", bandPass, { sampleRate, frequency, bandwidthOctaves }, noOrder, true, 1, 0, open },
    { "RBJ Band Pass 2", bandPass, { sampleRate, frequency, bandwidthOctaves }, noOrder, true, 1, 0, open },
    { "RBJ Band Stop", bandStop, { sampleRate, frequency, bandwidthOctaves }, noOrder, true, 1, 0, open },
    { "RBJ Low Shelf", lowShelf, { sampleRate, frequency, gain, slope }, noOrder, false, 1, 0, open },
    { "RBJ High Shelf", highShelf, { sampleRate, frequency, gain, slope }, noOrder, false, 1, 0, open },
    { "RBJ Band Shelf", bandShelf, { sampleRate, frequency, gain, bandwidthOctaves }, noOrder, true, 1, 0, open },
    { "RBJ All Pass", other, { sampleRate, frequency, q }, noOrder, false, 1, 0, open },
    { "RBJ Peak QX", bandShelf, { sampleRate, frequency, gain, q }, noOrder, true, 1, 0, open },
    { "Custom One-Pole", other, { sampleRate, gain, poleReal, zeroReal }, noOrder, false, 1, 0, open },
    { "Custom Two-Pole", other, { sampleRate, gain, poleDistance, poleAngle, zeroDistance, zeroAngle }, noOrder, false, 1, 0, open },
};

// Checks the storage a design is built with. For Butterworth, capacity 50 gives 25 stages and 50
// digital poles, and the band designs double both to 50 and 100. A fresh object has no stages, no
// prototype poles and a designed order of -1.
template <class Design>
void checkStorage (const Row& row)
{
    // Single-biquad designs are checked only for their one stage. if constexpr discards the other
    // branch for them, so the members it uses need not exist.
    if constexpr (Design::isSingleBiquad)
    {
        EXPECT_EQ (row.stages, 1);
    }
    else
    {
        auto d = std::make_unique<Design>();
        EXPECT_EQ (Design::maxStages, row.stages);
        EXPECT_EQ (d->getCascade().maxStages, row.stages);
        EXPECT_EQ (d->getCascade().numStages, 0);
        EXPECT_EQ (d->getDigitalLayout().capacity, row.digitalPoles);
        EXPECT_EQ (d->getAnalogPrototype().capacity, row.maxOrder);
        EXPECT_EQ (d->getAnalogPrototype().count, 0);
        EXPECT_EQ (d->getAnalogPrototype().getDesignedOrder(), -1);

        // Where the prototype fixes its own normalisation, the row expects 0 (DC) or pi (Nyquist)
        // with a gain of 1.
        if (! std::isnan (row.normalW))
        {
            EXPECT_EQ (d->getAnalogPrototype().normalW, row.normalW);
            EXPECT_EQ (d->getAnalogPrototype().normalGain, 1.0);
        }
    }
}
} // namespace

TEST (DesignCatalogue, EveryDesignAnswersItsCatalogueRow)
{
    // A fatal check, because the visits below index catalogue by their count.
    ASSERT_EQ ((int) catalogue.size(), Catalogue::numDesigns);
    int index = 0;

    // Visits the designs in catalogue order, passing one tag per design whose type member is the
    // design class.
    Catalogue::forEachDesign ([&] (auto tag)
    {
        using Design = typename decltype (tag)::type;
        const auto& row = catalogue[(size_t) index];
        SCOPED_TRACE (testing::Message() << "design " << index << ": " << row.name);

        auto filter = std::make_unique<FilterDesign<Design, 1>>();
        EXPECT_EQ (filter->getName(), juce::String (row.name));
        EXPECT_EQ (filter->getFilterKind(), row.kind);
        // A fatal check, so row.ids is never indexed past its end in the loop below.
        ASSERT_EQ (filter->getNumParameters(), (int) row.ids.size());

        for (int i = 0; i < filter->getNumParameters(); ++i)
        {
            const auto info = filter->getParameterInfo (i);
            // The built-in ParamInfo for each id supplies the expected range, default and name.
            const auto builtIn = ParamInfo::getBuiltIn (row.ids[(size_t) i]);
            EXPECT_EQ (info.id, row.ids[(size_t) i]) << "parameter " << i;
            EXPECT_EQ (info.minValue, builtIn.minValue) << "parameter " << i;
            EXPECT_EQ (info.defaultValue, builtIn.defaultValue) << "parameter " << i;

            // The order parameter departs from the built-in: its range is 1 to the design's
            // maximum order, with a default of 2.
            if (info.id == order)
            {
                EXPECT_EQ (info.maxValue, row.maxOrder);
                EXPECT_EQ (info.minValue, 1.0);
                EXPECT_EQ (info.defaultValue, 2.0);
            }
            else
            {
                EXPECT_EQ (info.maxValue, builtIn.maxValue) << "parameter " << i;
            }

            if (info.id == frequency)
                EXPECT_STREQ (info.name, row.centreFrequency ? "Center Frequency" : "Cutoff Frequency");
            else
                EXPECT_STREQ (info.name, builtIn.name) << "parameter " << i;
        }

        // A try block rather than EXPECT_THROW, so the exception's message can be checked as well
        // as its type.
        try
        {
            filter->getParameterInfo (filter->getNumParameters());
            ADD_FAILURE() << "no exception";
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ (e.what(), "invalid usage of ParamInfo");
        }

        checkStorage<Design> (row);
        ++index;
    });

    // 51 designs, the same as Catalogue::numDesigns asserted above.
    EXPECT_EQ (index, 51);
}

TEST (DesignCatalogue, EveryFilterInstanceIsBuiltAndDesignsWithItsDefaults)
{
    int visited = 0;

    Catalogue::forEachDesign ([&] (auto tag)
    {
        using Design = typename decltype (tag)::type;
        std::vector<std::unique_ptr<Filter>> filters;
        // Each design is built as a 1-channel and an 8-channel filter with DirectFormII state.
        filters.push_back (std::make_unique<FilterDesign<Design, 1, DirectFormII>>());
        filters.push_back (std::make_unique<FilterDesign<Design, 8, DirectFormII>>());

        for (auto& f : filters)
        {
            SCOPED_TRACE (f->getName());
            // The order of calls: build the parameter index table, reset, then set the default
            // parameters before asking for a response or processing.
            f->buildParameterIndexTable();
            f->reset();
            f->setParams (f->getDefaultParams());
            EXPECT_TRUE (std::isfinite (std::abs (f->getResponse (0.1))));
            EXPECT_FALSE (f->getPoleZeroPairs().empty());

            std::vector<float> samples (64, 0.0f);
            // A unit impulse, so any design with a non-zero response leaves some non-zero output.
            samples[0] = 1.0f;
            // One pointer per channel, all aimed at the same 64-sample buffer.
            std::vector<float*> channels ((size_t) f->getNumChannels(), samples.data());
            f->process (64, 1, channels.data());
            EXPECT_NE (samples, std::vector<float> (64, 0.0f));
        }

        ++visited;
    });

    EXPECT_EQ (visited, Catalogue::numDesigns);

    // The three 16-channel filters: the oversampling filter and the analyser's filter bank.
    const std::unique_ptr<Filter> wide[] = {
        std::make_unique<FilterDesign<Butterworth::Design::LowPass<50>, 16, DirectFormII>>(),
        std::make_unique<FilterDesign<Butterworth::Design::HighPass_new<50>, 16, DirectFormII>>(),
        std::make_unique<FilterDesign<Butterworth::Design::BandPass<50>, 16, DirectFormII>>(),
    };

    for (const auto& f : wide)
        EXPECT_EQ (f->getNumChannels(), 16);
}

TEST (DesignCatalogue, ReachesADesignByItsIndex)
{
    const auto nameAt = [] (int index)
    {
        std::string name;
        // visitDesign calls the lambda only when the index names a design, and returns whether it
        // did.
        const auto found = Catalogue::visitDesign (index, [&] (auto tag) { name = decltype (tag)::type::getDesignName(); });
        return found ? name : std::string ("none");
    };

    EXPECT_EQ (nameAt (0), "Butterworth Low Pass");
    EXPECT_EQ (nameAt (28), "Bessel Low Pass");
    EXPECT_EQ (nameAt (48), "RBJ Peak QX");
    EXPECT_EQ (nameAt (50), "Custom Two-Pole");
    // 51 is one past the last index and -1 is below the first, so neither finds a design.
    EXPECT_EQ (nameAt (51), "none");
    EXPECT_EQ (nameAt (-1), "none");
}
