#include "equalizer/EqualizerCoreFilter.h"
#include "equalizer/EqualizerFilterTypes.h"
#include "equalizer/FilterDesignFactory.h"
#include "filterdesign/DesignCatalogue.h"
#include "filterdesign/PooledFilterDesigns.h"

#include "../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace QxLib::Equalizer;

namespace
{
template <class D>
using Plain = Core::Filter::FilterDesignUsingObjectPool<D, 1, Dsp::DirectFormII>;

template <class D>
using Smoothed = Core::Filter::SmoothedFilterDesignUsingObjectPool<D, 8, Dsp::DirectFormII>;

struct Made
{
    std::unique_ptr<Dsp::Filter> display, processing;
};

Made make (int type, bool display = true, bool processing = true)
{
    Dsp::Filter* d = nullptr;
    Dsp::Filter* p = nullptr;
    createFilterDesign (type, display ? &d : nullptr, processing ? &p : nullptr);
    return { std::unique_ptr<Dsp::Filter> (d), std::unique_ptr<Dsp::Filter> (p) };
}
} // namespace

TEST (FilterDesignFactory, BellGivesAPlainAndASmoothedPeakDesign)
{
    auto made = make (10);
    ASSERT_NE (made.display, nullptr);
    ASSERT_NE (made.processing, nullptr);
    EXPECT_NE (dynamic_cast<Plain<Dsp::RBJ::Design::PeakQX>*> (made.display.get()), nullptr);
    EXPECT_NE (dynamic_cast<Smoothed<Dsp::RBJ::Design::PeakQX>*> (made.processing.get()), nullptr);
    EXPECT_EQ (made.display->equalizerTypeId, 10);
    EXPECT_EQ (made.processing->equalizerTypeId, 10);
    EXPECT_EQ (made.display->getNumChannels(), 1);
    EXPECT_EQ (made.processing->getNumChannels(), 8);
}

TEST (FilterDesignFactory, EveryAssignedTypeHasItsOwnDesignWhetherOfferedOrNot)
{
    std::set<int> catalogueIndexes;

    for (int type = -3; type <= maximumFilterTypeId + 2; ++type)
    {
        SCOPED_TRACE (type);
        auto made = make (type);
        const bool assigned = getFilterFamily (type) != familyNone;

        EXPECT_EQ (made.display != nullptr, assigned);
        EXPECT_EQ (made.processing != nullptr, assigned);

        if (! assigned)
            continue;

        EXPECT_EQ (made.display->equalizerTypeId, type);
        EXPECT_EQ (made.processing->equalizerTypeId, type);
        EXPECT_EQ (made.display->getName(), made.processing->getName());
        EXPECT_EQ (made.display->getNumChannels(), 1);
        EXPECT_EQ (made.processing->getNumChannels(), 8);
        catalogueIndexes.insert (getCatalogueIndexForFilterType (type));
    }

    EXPECT_EQ ((int) catalogueIndexes.size(), Dsp::Catalogue::numDesigns);
    EXPECT_EQ (catalogueIndexes.count (-1), 0u);
}

TEST (FilterDesignFactory, TypesWithoutADesignLeaveBothSlotsNull)
{
    for (int type : { 24, 0, 74, -3, 11, 35, 71 })
    {
        SCOPED_TRACE (type);
        auto made = make (type);
        EXPECT_EQ (made.display, nullptr);
        EXPECT_EQ (made.processing, nullptr);
    }

    EXPECT_NE (make (59).display, nullptr); // not offered, still built
}

TEST (FilterDesignFactory, DisplaySlotAloneLeavesTheEightChannelPoolAlone)
{
    using D = Dsp::Custom::Design::OnePole;
    delete new Smoothed<D>(); // one free object waits in the eight-channel pool
    const int freeBefore = Smoothed<D>::getPool().getNumFree();
    ASSERT_GE (freeBefore, 1);

    auto made = make (73, true, false);
    EXPECT_NE (made.display, nullptr);
    EXPECT_EQ (made.processing, nullptr);
    EXPECT_EQ (Smoothed<D>::getPool().getNumFree(), freeBefore);
}

TEST (FilterDesignFactory, ReturnedDesignsAreReusedFromThePool)
{
    std::vector<std::unique_ptr<Dsp::Filter>> designs;

    for (int i = 0; i < 31; ++i)
        designs.push_back (std::move (make (14, true, false).display));

    designs.clear(); // 30 go back to the pool, one to the heap
    designs.reserve (31);

    PelmoraTest::ScopedAllocationCounter counter;

    for (int i = 0; i < 31; ++i)
    {
        Dsp::Filter* d = nullptr;
        createFilterDesign (14, &d, nullptr);
        designs.emplace_back (d);
    }

    const auto allocations = counter.getCount();
    EXPECT_EQ (allocations, 1u);
}
