// The pooled plain and smoothed designs of every catalogue entry: they answer as the unpooled
// designs, recycle their memory per class (30 objects at most), and a recycled object starts
// exactly as a new one.
#include <gtest/gtest.h>

#include "filterdesign/PooledFilterDesigns.h"
#include "support/AllocationCounter.h"
#include "support/FilterResponse.h"
#include "support/SmoothedFilterHarness.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace PelmoraTest;
using PelmoraTest::makeParams;
namespace Catalogue = Dsp::Catalogue;

// One-channel pooled form. The smoothed form below has eight channels and is a separate class with
// its own pool.
template <class D>
using PooledPlain = Dsp::FilterDesignUsingObjectPool<D, 1, Dsp::DirectFormII>;

template <class D>
using PooledSmoothed = Dsp::SmoothedFilterDesignUsingObjectPool<D, 8, Dsp::DirectFormII>;

// Same answers from both filters: descriptions, response and the output of a glide.
void expectSameFilter (Dsp::Filter& pooled, Dsp::Filter& reference, int numChannels)
{
    const auto name = reference.getName().toStdString();
    ASSERT_EQ (pooled.getName(), reference.getName());
    EXPECT_EQ (pooled.getFilterKind(), reference.getFilterKind()) << name;
    EXPECT_EQ (pooled.getNumChannels(), reference.getNumChannels()) << name;
    ASSERT_EQ (pooled.getNumParameters(), reference.getNumParameters()) << name;

    for (int i = 0; i < reference.getNumParameters(); ++i)
    {
        const auto a = pooled.getParameterInfo (i), b = reference.getParameterInfo (i);
        EXPECT_EQ (a.id, b.id) << name;
        EXPECT_EQ (std::string (a.name), std::string (b.name)) << name;
        EXPECT_EQ (a.minValue, b.minValue) << name;
        EXPECT_EQ (a.maxValue, b.maxValue) << name;
        EXPECT_EQ (a.defaultValue, b.defaultValue) << name;
    }

    // Both channel sets start from identical noise. laterA and laterB point 32 samples in, so the
    // second process call continues where the first stopped.
    NoiseChannels<float> a (numChannels, 96), b (numChannels, 96);
    const auto laterA = a.at (32), laterB = b.at (32);

    for (auto* f : { &pooled, &reference })
    {
        // A 40-sample transition is begun and only 32 samples are processed, so the target
        // parameters arrive mid-glide and both filters are compared while smoothing.
        f->setTransitionLength (40);
        f->setParams (paramsOf (*f, startValue));
    }

    pooled.process (32, numChannels, a.pointers.data());
    reference.process (32, numChannels, b.pointers.data());

    for (auto* f : { &pooled, &reference })
        f->setParams (paramsOf (*f, targetValue));

    pooled.process (64, numChannels, laterA.data());
    reference.process (64, numChannels, laterB.data());

    // Outputs and responses must match exactly, not within a tolerance.
    EXPECT_EQ (a.data, b.data) << name;
    EXPECT_EQ (pooled.getResponse (0.03), reference.getResponse (0.03)) << name;
    EXPECT_EQ (pooled.isInTransition(), reference.isInTransition()) << name;
}

TEST (PooledFilterDesigns, EveryCatalogueEntryAnswersAsItsUnpooledDesign)
{
    // forEachDesign passes a tag whose type member names each design in turn. Every design is
    // built pooled and unpooled, as a one-channel plain filter and as an eight-channel smoothed
    // one.
    Catalogue::forEachDesign ([] (auto tag)
    {
        using D = typename decltype (tag)::type;

        std::unique_ptr<Dsp::Filter> plain (new PooledPlain<D>());
        auto plainReference = std::make_unique<Dsp::FilterDesign<D, 1, Dsp::DirectFormII>>();
        expectSameFilter (*plain, *plainReference, 1);

        std::unique_ptr<Dsp::Filter> smoothed (new PooledSmoothed<D>());
        auto smoothedReference = std::make_unique<Dsp::SmoothedFilterDesign<D, 8, Dsp::DirectFormII>>();
        expectSameFilter (*smoothed, *smoothedReference, 8);
    });
}

TEST (PooledFilterDesigns, RecycledSmoothedDesignStartsUnparameterised)
{
    using D = Dsp::Butterworth::Design::LowPass<50>;
    using Pooled = PooledSmoothed<D>;

    // This filter is left mid-transition with a changed equalizerTypeId before it is freed. Those
    // are the states a recycled object must not inherit.
    auto* first = new Pooled();
    first->setTransitionLength (100);
    first->setParams (makeParams (48000.0, 6, 1000.0));
    first->setParams (makeParams (48000.0, 6, 3000.0));
    first->equalizerTypeId = 12;
    NoiseChannels<double> signal (8, 40);
    first->process (40, 8, signal.pointers.data());
    ASSERT_TRUE (first->isInTransition());

    const void* address = first;
    // Deleted through the base-class pointer. The next new of the same class must reuse this exact
    // address without any heap allocation.
    delete (Dsp::Filter*) first;

    ScopedAllocationCounter counter;
    std::unique_ptr<Dsp::Filter> second (new Pooled());
    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_EQ ((const void*) second.get(), address);

    // The recycled object shows none of its earlier state: no transition, equalizerTypeId −1 and
    // an empty parameter index table.
    EXPECT_FALSE (second->isInTransition());
    EXPECT_EQ (second->equalizerTypeId, -1);

    for (int id = 0; id < Dsp::numParamIds; ++id)
        EXPECT_EQ (second->getParameterIndex (id), -1) << id;

    auto fresh = std::make_unique<Dsp::SmoothedFilterDesign<D, 8, Dsp::DirectFormII>>();

    // It must then process exactly like a freshly built design given the same 2000 Hz to 500 Hz
    // glide.
    for (Dsp::Filter* f : { second.get(), (Dsp::Filter*) fresh.get() })
    {
        f->setTransitionLength (30);
        f->setParams (makeParams (48000.0, 6, 2000.0));
        f->setParams (makeParams (48000.0, 6, 500.0));
    }

    NoiseChannels<double> a (8, 64), b (8, 64);
    second->process (64, 8, a.pointers.data());
    fresh->process (64, 8, b.pointers.data());
    EXPECT_EQ (a.data, b.data);
}

TEST (PooledFilterDesigns, PoolKeepsThirtyObjectsOfItsClass)
{
    using Pooled = PooledSmoothed<Dsp::Legendre::Design::BandStop<25>>;
    std::vector<Dsp::Filter*> objects;

    // 31 objects are freed, but the pool keeps only 30.
    for (int i = 0; i < 31; ++i)
        objects.push_back (new Pooled());

    for (auto* o : objects)
        delete o;

    EXPECT_EQ (Pooled::getPool().getNumFree(), 30);

    ScopedAllocationCounter counter;

    for (auto*& o : objects)
        o = new Pooled();

    // Allocating 31 again takes 30 from the pool and costs exactly one heap allocation.
    EXPECT_EQ (counter.getCount(), 1u) << "30 from the pool, the 31st from the heap";

    for (auto* o : objects)
        delete o;
}

// The plain and smoothed forms of one design use separate pools. A freed plain object is not
// handed to a smoothed one, and freeing the smoothed object leaves the plain pool's count
// unchanged.
TEST (PooledFilterDesigns, OneAndEightChannelFormsNeverShareMemory)
{
    using D = Dsp::ChebyshevII::Design::BandShelf<50>;
    auto* plain = new PooledPlain<D>();
    delete (Dsp::Filter*) plain;
    const int plainFree = PooledPlain<D>::getPool().getNumFree();

    std::unique_ptr<Dsp::Filter> smoothed (new PooledSmoothed<D>());
    EXPECT_NE ((const void*) smoothed.get(), (const void*) plain);
    EXPECT_EQ (PooledPlain<D>::getPool().getNumFree(), plainFree);

    smoothed.reset();
    EXPECT_GE (PooledSmoothed<D>::getPool().getNumFree(), 1);
    EXPECT_EQ (PooledPlain<D>::getPool().getNumFree(), plainFree);
}
} // namespace
