#include "equalizer/EqualizerCoreFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>

using FilterParameter = QxLib::Equalizer::Core::Filter::FilterParameter;

TEST (FilterParameter, DefaultsAndFieldByFieldEquality)
{
    const FilterParameter defaults;
    EXPECT_EQ (defaults.filterType, 0);
    EXPECT_FALSE (defaults.bypassed);
    EXPECT_EQ (defaults.order, 0);
    EXPECT_TRUE (defaults.clampToParameterRanges);
    EXPECT_EQ (defaults.sampleRate, 128000.0);
    EXPECT_EQ (defaults.processingSampleRate, 128000.0);
    EXPECT_EQ (defaults.phaseMode, 0);
    EXPECT_EQ (defaults.linkMode, 1);

    const std::function<void (FilterParameter&)> changes[] = {
        [] (FilterParameter& p) { p.filterType = 1; },
        [] (FilterParameter& p) { p.bypassed = true; },
        [] (FilterParameter& p) { p.gainDb = 0.5; },
        [] (FilterParameter& p) { p.frequency = 1.0; },
        [] (FilterParameter& p) { p.q = 1.0; },
        [] (FilterParameter& p) { p.bandwidthOctaves = 1.0; },
        [] (FilterParameter& p) { p.slope = 1.0; },
        [] (FilterParameter& p) { p.order = 2; },
        [] (FilterParameter& p) { p.rippleDb = 1.0; },
        [] (FilterParameter& p) { p.stopBandDb = 1.0; },
        [] (FilterParameter& p) { p.transitionWidth = 1.0; },
        [] (FilterParameter& p) { p.clampToParameterRanges = false; },
        [] (FilterParameter& p) { p.sampleRate = 44100.0; },
        [] (FilterParameter& p) { p.processingSampleRate = 88200.0; },
        [] (FilterParameter& p) { p.phaseMode = 1; },
        [] (FilterParameter& p) { p.linkMode = 2; },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        FilterParameter changed;
        changes[i] (changed);
        EXPECT_NE (changed, defaults) << "field " << i;

        FilterParameter copy (changed);
        EXPECT_EQ (copy, changed) << "field " << i;
    }

    FilterParameter withNaN;
    withNaN.gainDb = std::numeric_limits<double>::quiet_NaN();
    const FilterParameter sameNaN (withNaN);
    EXPECT_NE (withNaN, sameNaN) << "a NaN makes two records unequal";
}
