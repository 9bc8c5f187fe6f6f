#include "equalizer/EqualizerFilterTypes.h"

#include <gtest/gtest.h>

#include <set>

using namespace QxLib::Equalizer;

TEST (EqualizerFilterTypes, TableGivesFamilyKindAvailabilityAndName)
{
    struct Case { int id; int family; int kind; int availability; const char* name; };

    const Case cases[] = {
        { 0, familyNone, kindNone, availabilityNotOffered, "" },
        { 1, familyStandard, kindHighCut, availabilityOffered, "Standard High Cut" },
        { 3, familyStandard, kindBandPass, availabilityOffered, "Standard Band Pass1" },
        { 8, familyStandard, kindBellBandShelf, availabilityDeprecated, "Standard Bell (deprecated)" },
        { 9, familyStandard, kindAllPass, availabilityOffered, "Standard All Pass" },
        { 10, familyStandard, kindBellBandShelf, availabilityOffered, "Standard Bell/Peak" },
        { 11, familyNone, kindNone, availabilityNotOffered, "" },
        { 15, familyButterworth, kindLowCut, availabilityDeprecated, "Butterworth Low Cut*" },
        { 20, familyButterworth, kindBellBandShelf, availabilityOffered, "Butterworth Band Shelf" },
        { 23, familyButterworth, kindHighShelf, availabilityOffered, "Butterworth High Shelf" },
        { 24, familyNone, kindNone, availabilityNotOffered, "" },
        { 25, familyChebyshevI, kindHighCut, availabilityNotOffered, "" },
        { 42, familyChebyshevII, kindBellBandShelf, availabilityNotOffered, "" },
        { 47, familyElliptic, kindHighCut, availabilityNotOffered, "" },
        { 56, familyBessel, kindLowCut, availabilityDeprecated, "Bessel Low Cut*" },
        { 59, familyBessel, kindLowShelf, availabilityNotOffered, "" },
        { 60, familyBessel, kindLowCut, availabilityOffered, "Bessel Low Cut" },
        { 65, familyLegendre, kindLowCut, availabilityDeprecated, "Legendre Low Cut*" },
        { 68, familyLegendre, kindLowCut, availabilityOffered, "Legendre Low Cut" },
        { 72, familyCustom, kindNone, availabilityNotOffered, "" },
        { 73, familyCustom, kindNone, availabilityNotOffered, "" },
        { 85, familyNone, kindNone, availabilityNotOffered, "" },
        { 86, familyNone, kindNone, availabilityNotOffered, "" },
        { -1, familyNone, kindNone, availabilityNotOffered, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (getFilterFamily (c.id), c.family);
        EXPECT_EQ (getFilterKind (c.id), c.kind);
        EXPECT_EQ (getFilterAvailability (c.id), c.availability);
        EXPECT_EQ (getFilterTypeName (c.id), juce::String (c.name));
    }
}

TEST (EqualizerFilterTypes, OnlyTheListedTypesAreOfferedOrDeprecated)
{
    const std::set<int> offered { 1, 2, 3, 4, 5, 6, 7, 9, 10, 14, 16, 17, 20, 21, 22, 23,
                                  55, 57, 58, 60, 64, 66, 67, 68 };
    const std::set<int> deprecated { 8, 15, 18, 19, 56, 65 };

    for (int id = 0; id <= maximumFilterTypeId; ++id)
    {
        SCOPED_TRACE (id);
        const int expected = offered.count (id) > 0      ? availabilityOffered
                             : deprecated.count (id) > 0 ? availabilityDeprecated
                                                         : availabilityNotOffered;
        EXPECT_EQ (getFilterAvailability (id), expected);
        EXPECT_EQ (getFilterTypeName (id).isNotEmpty(), expected != availabilityNotOffered);
    }
}

TEST (EqualizerFilterTypes, FamiliesFollowTheIdentifierRanges)
{
    struct Range { int first; int last; int family; };
    const Range ranges[] = { { 1, 10, familyStandard }, { 14, 23, familyButterworth }, { 25, 31, familyChebyshevI },
                             { 36, 42, familyChebyshevII }, { 47, 50, familyElliptic }, { 55, 60, familyBessel },
                             { 64, 68, familyLegendre }, { 72, 73, familyCustom } };

    for (int id = 0; id <= maximumFilterTypeId; ++id)
    {
        int expected = familyNone;

        for (const auto& r : ranges)
            if (id >= r.first && id <= r.last)
                expected = r.family;

        EXPECT_EQ (getFilterFamily (id), expected) << id;
        EXPECT_EQ (getFilterKind (id) != kindNone, expected != familyNone && expected != familyCustom) << id;
    }
}

TEST (EqualizerFilterTypes, NameLookupFindsOnlyNamesTheGuiShows)
{
    EXPECT_EQ (getFilterTypeFromName ("ChebyshevI High Cut"), 0) << "not offered: never found";
    EXPECT_EQ (getFilterTypeFromName ("Butterworth Low Cut*"), 15);
    EXPECT_EQ (getFilterTypeFromName ("Butterworth Low Cut"), 21);
    EXPECT_EQ (getFilterTypeFromName ("butterworth low cut"), 0) << "exact comparison";
    EXPECT_EQ (getFilterTypeFromName (""), 0);
    EXPECT_EQ (getFilterTypeFromName ("Bessel Low Shelf"), 0);

    for (int id = 0; id <= maximumFilterTypeId; ++id)
    {
        if (getFilterAvailability (id) != availabilityNotOffered)
        {
            EXPECT_EQ (getFilterTypeFromName (getFilterTypeName (id)), id) << id;
        }
    }
}

TEST (EqualizerFilterTypes, KindNames)
{
    struct Case { int kind; const char* name; };
    const Case cases[] = { { -1, "none" }, { 0, "" }, { 1, "Low Cut (High Pass)" }, { 2, "Low Shelf" },
                           { 3, "Bell/Band Shelf" }, { 4, "High Shelf" }, { 5, "High Cut (Low Pass)" },
                           { 6, "Band Pass" }, { 7, "Band Stop" }, { 8, "All Pass" }, { 9, "" }, { -2, "" } };

    for (const auto& c : cases)
        EXPECT_EQ (getFilterKindName (c.kind), juce::String (c.name)) << c.kind;
}

TEST (EqualizerFilterTypes, ChannelModeNamesAndShortLabels)
{
    struct Case { int mode; const char* name; const char* shortName; };
    const Case cases[] = { { 0, "All", "" }, { 1, "Mid", "M" }, { 2, "Side", "S" }, { 3, "Left", "L" },
                           { 4, "Right", "R" }, { 5, "Channel 3", "3" }, { 10, "Channel 8", "8" },
                           { 11, "unknown", "" }, { -1, "unknown", "" }, { 16384, "unknown", "" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getChannelModeName (c.mode), juce::String (c.name)) << c.mode;
        EXPECT_EQ (getChannelModeShortName (c.mode), juce::String (c.shortName)) << c.mode;
    }
}

TEST (EqualizerFilterTypes, MaximumOrders)
{
    EXPECT_EQ (getMaximumFilterOrder(), 18);
    EXPECT_EQ (getMaximumNumberOfSections(), 9);
}
