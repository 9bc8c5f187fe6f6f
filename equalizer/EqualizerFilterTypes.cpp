/*
 * Maps filter type identifiers and channel modes to their properties and display names. Every type
 * query goes through findType, a linear search of one constant table, and any identifier missing
 * from it falls back to a blank entry. Names are hidden for types that are not offered, and the
 * reverse lookup from a name scans every identifier through that same hiding rule. The channel
 * mode names and the order limits are fixed switches and constants.
 */
#include "EqualizerFilterTypes.h"

#include <array>

namespace QxLib::Equalizer
{
namespace
{
// One table row; family, kind and availability hold the header's enum values as plain ints so the
// table can be constexpr.
struct FilterTypeEntry
{
    int id;
    const char* name;
    int family;
    int kind;
    int availability;
};

// Every assigned identifier; all others are family 0, kind 0, not offered and nameless.
// Identifier 47 is a high cut although its name says "Low Pass"; a trailing "*" marks the
// deprecated variant of the type of the same name without it.
constexpr std::array<FilterTypeEntry, 51> assignedTypes { {
    { 1, "Standard High Cut", familyStandard, kindHighCut, availabilityOffered },
    { 2, "Standard Low Cut", familyStandard, kindLowCut, availabilityOffered },
    { 3, "Standard Band Pass1", familyStandard, kindBandPass, availabilityOffered },
    { 4, "Standard Band Pass2", familyStandard, kindBandPass, availabilityOffered },
    { 5, "Standard Band Stop", familyStandard, kindBandStop, availabilityOffered },
    { 6, "Standard Low Shelf", familyStandard, kindLowShelf, availabilityOffered },
    { 7, "Standard High Shelf", familyStandard, kindHighShelf, availabilityOffered },
    { 8, "Standard Bell (deprecated)", familyStandard, kindBellBandShelf, availabilityDeprecated },
    { 9, "Standard All Pass", familyStandard, kindAllPass, availabilityOffered },
    { 10, "Standard Bell/Peak", familyStandard, kindBellBandShelf, availabilityOffered },
    { 14, "Butterworth High Cut", familyButterworth, kindHighCut, availabilityOffered },
    { 15, "Butterworth Low Cut*", familyButterworth, kindLowCut, availabilityDeprecated },
    { 16, "Butterworth Band Pass", familyButterworth, kindBandPass, availabilityOffered },
    { 17, "Butterworth Band Stop", familyButterworth, kindBandStop, availabilityOffered },
    { 18, "Butterworth Low Shelf*", familyButterworth, kindLowShelf, availabilityDeprecated },
    { 19, "Butterworth High Shelf*", familyButterworth, kindHighShelf, availabilityDeprecated },
    { 20, "Butterworth Band Shelf", familyButterworth, kindBellBandShelf, availabilityOffered },
    { 21, "Butterworth Low Cut", familyButterworth, kindLowCut, availabilityOffered },
    { 22, "Butterworth Low Shelf", familyButterworth, kindLowShelf, availabilityOffered },
    { 23, "Butterworth High Shelf", familyButterworth, kindHighShelf, availabilityOffered },
    { 25, "ChebyshevI High Cut", familyChebyshevI, kindHighCut, availabilityNotOffered },
    { 26, "ChebyshevI Low Cut", familyChebyshevI, kindLowCut, availabilityNotOffered },
    { 27, "ChebyshevI Band Pass", familyChebyshevI, kindBandPass, availabilityNotOffered },
    { 28, "ChebyshevI Band Stop", familyChebyshevI, kindBandStop, availabilityNotOffered },
    { 29, "ChebyshevI Low Shelf", familyChebyshevI, kindLowShelf, availabilityNotOffered },
    { 30, "ChebyshevI High Shelf", familyChebyshevI, kindHighShelf, availabilityNotOffered },
    { 31, "ChebyshevI Band Shelf", familyChebyshevI, kindBellBandShelf, availabilityNotOffered },
    { 36, "ChebyshevII High Cut", familyChebyshevII, kindHighCut, availabilityNotOffered },
    { 37, "ChebyshevII Low Cut", familyChebyshevII, kindLowCut, availabilityNotOffered },
    { 38, "ChebyshevII Band Pass", familyChebyshevII, kindBandPass, availabilityNotOffered },
    { 39, "ChebyshevII Band Stop", familyChebyshevII, kindBandStop, availabilityNotOffered },
    { 40, "ChebyshevII Low Shelf", familyChebyshevII, kindLowShelf, availabilityNotOffered },
    { 41, "ChebyshevII High Shelf", familyChebyshevII, kindHighShelf, availabilityNotOffered },
    { 42, "ChebyshevII Band Shelf", familyChebyshevII, kindBellBandShelf, availabilityNotOffered },
    { 47, "Elliptic Low Pass", familyElliptic, kindHighCut, availabilityNotOffered },
    { 48, "Elliptic Low Cut", familyElliptic, kindLowCut, availabilityNotOffered },
    { 49, "Elliptic Band Pass", familyElliptic, kindBandPass, availabilityNotOffered },
    { 50, "Elliptic Band Stop", familyElliptic, kindBandStop, availabilityNotOffered },
    { 55, "Bessel High Cut", familyBessel, kindHighCut, availabilityOffered },
    { 56, "Bessel Low Cut*", familyBessel, kindLowCut, availabilityDeprecated },
    { 57, "Bessel Band Pass", familyBessel, kindBandPass, availabilityOffered },
    { 58, "Bessel Band Stop", familyBessel, kindBandStop, availabilityOffered },
    { 59, "Bessel Low Shelf", familyBessel, kindLowShelf, availabilityNotOffered },
    { 60, "Bessel Low Cut", familyBessel, kindLowCut, availabilityOffered },
    { 64, "Legendre High Cut", familyLegendre, kindHighCut, availabilityOffered },
    { 65, "Legendre Low Cut*", familyLegendre, kindLowCut, availabilityDeprecated },
    { 66, "Legendre Band Pass", familyLegendre, kindBandPass, availabilityOffered },
    { 67, "Legendre Band Stop", familyLegendre, kindBandStop, availabilityOffered },
    { 68, "Legendre Low Cut", familyLegendre, kindLowCut, availabilityOffered },
    { 72, "Custom Two Pole", familyCustom, kindNone, availabilityNotOffered },
    { 73, "Custom One Pole", familyCustom, kindNone, availabilityNotOffered },
} };

// Returned by reference for every identifier absent from the table, so it has static storage and
// callers may keep the reference; with availability 2 its type never gets a name.
constexpr FilterTypeEntry unassigned { 0, "", familyNone, kindNone, availabilityNotOffered };

// Scans all 51 rows in order and returns the first row with a matching id, so lookups cost up to
// 51 comparisons; for example 11, which sits in the gap between 10 and 14, returns unassigned.
const FilterTypeEntry& findType (int filterType) noexcept
{
    for (const auto& entry : assignedTypes)
        if (entry.id == filterType)
            return entry;

    return unassigned;
}
} // namespace

int getFilterFamily (int filterType) noexcept { return findType (filterType).family; }

int getFilterKind (int filterType) noexcept { return findType (filterType).kind; }

int getFilterAvailability (int filterType) noexcept { return findType (filterType).availability; }

// The table keeps a name for every row, but this hides it for types that are not offered: 25 gives
// no name although its row says "ChebyshevI High Cut", while the deprecated 8 still gives
// "Standard Bell (deprecated)".
juce::String getFilterTypeName (int filterType)
{
    const auto& entry = findType (filterType);
    return entry.availability == availabilityNotOffered ? juce::String() : juce::String (entry.name);
}

// Tries each identifier from 0 to 85 through getFilterTypeName, so only offered and deprecated
// types can be found, and the match must be exact: "Butterworth Low Cut" gives 21 while
// "Butterworth Low Cut*" gives 15.
int getFilterTypeFromName (const juce::String& name)
{
    for (int id = 0; id <= maximumFilterTypeId; ++id)
        if (getFilterTypeName (id) == name)
            return id;

    return 0;
}

juce::String getFilterKindName (int kind)
{
    // Only -1 is named "none"; kindNone (0) and values above 8 fall to the default and give an
    // empty string.
    switch (kind)
    {
        case -1: return "none";
        case kindLowCut: return "Low Cut (High Pass)";
        case kindLowShelf: return "Low Shelf";
        case kindBellBandShelf: return "Bell/Band Shelf";
        case kindHighShelf: return "High Shelf";
        case kindHighCut: return "High Cut (Low Pass)";
        case kindBandPass: return "Band Pass";
        case kindBandStop: return "Band Stop";
        case kindAllPass: return "All Pass";
        default: return {};
    }
}

juce::String getChannelModeName (int mode)
{
    switch (mode)
    {
        case channelModeAll: return "All";
        case channelModeMid: return "Mid";
        case channelModeSide: return "Side";
        case channelModeLeft: return "Left";
        case channelModeRight: return "Right";
        default: break;
    }

    // Subtracting 2 turns the mode into the label number: mode 5 gives "Channel 3" and mode 10
    // gives "Channel 8".
    if (mode >= channelModeChannel3 && mode <= channelModeChannel8)
        return "Channel " + juce::String (mode - 2);

    return "unknown";
}

// channelModeAll has no case here, so it falls through both tests and gets an empty label, the
// same as an unknown mode.
juce::String getChannelModeShortName (int mode)
{
    switch (mode)
    {
        case channelModeMid: return "M";
        case channelModeSide: return "S";
        case channelModeLeft: return "L";
        case channelModeRight: return "R";
        default: break;
    }

    // Same offset as the long name: mode 7 gives "5".
    if (mode >= channelModeChannel3 && mode <= channelModeChannel8)
        return juce::String (mode - 2);

    return {};
}

// Upper limit on order, shared by the GUI and the section count below.
int getMaximumFilterOrder() noexcept { return 18; }

// Each second-order section covers two orders, so 9 sections hold the highest order: 9 × 2 = 18.
int getMaximumNumberOfSections() noexcept { return 9; }
} // namespace QxLib::Equalizer
