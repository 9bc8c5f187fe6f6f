// The equalizer's filter type identifiers (0 to 85) with their families, kinds, availability and
// the names the GUI shows, and the channel modes that select which channels a band filters. Pure
// tables: the core, the design factory, the kernels and the band panels all look types up here.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::Equalizer
{
/** Highest valid filter type identifier; identifiers run from 0 to this. */
constexpr int maximumFilterTypeId = 85;

/** Design family of a filter type; 0 for identifiers that are not assigned. */
enum FilterFamily
{
    familyNone = 0,
    familyStandard = 1,
    familyButterworth = 2,
    familyChebyshevI = 3,
    familyChebyshevII = 4,
    familyElliptic = 5,
    familyBessel = 6,
    familyLegendre = 7,
    familyCustom = 8
};

/** What a filter type does to the spectrum; 0 for unassigned identifiers and the Custom family.
    Not the design library's Dsp::FilterKind. */
enum FilterKind
{
    kindNone = 0,
    kindLowCut = 1,
    kindLowShelf = 2,
    kindBellBandShelf = 3,
    kindHighShelf = 4,
    kindHighCut = 5,
    kindBandPass = 6,
    kindBandStop = 7,
    kindAllPass = 8
};

/** Whether the GUI offers a type. A deprecated type still works like an offered one; a band whose
    type is not offered is inactive. */
enum FilterAvailability
{
    availabilityOffered = 0,
    availabilityDeprecated = 1,
    availabilityNotOffered = 2
};

/** Which channels a band filters: every channel, the mid or side signal of the enabled channel
    pairs, or one channel (modes 3 to 10 select channel mode - 3). */
enum ChannelMode
{
    channelModeAll = 0,
    channelModeMid = 1,
    channelModeSide = 2,
    channelModeLeft = 3,
    channelModeRight = 4,
    channelModeChannel3 = 5,
    channelModeChannel8 = 10
};

/** Family 0 to 8 of a type identifier. */
int getFilterFamily (int filterType) noexcept;

/** Kind 0 to 8 of a type identifier. */
int getFilterKind (int filterType) noexcept;

/** Availability 0, 1 or 2 of a type identifier; every identifier outside the table is 2. */
int getFilterAvailability (int filterType) noexcept;

/** The name the GUI shows for a type; empty for every type that is not offered (availability 2),
    so only offered and deprecated types ever have a name. */
juce::String getFilterTypeName (int filterType);

/** The first identifier whose getFilterTypeName is exactly the text, or 0 when none is. */
int getFilterTypeFromName (const juce::String& name);

/** "none" for -1, the kind's name for 1 to 8, empty for anything else. */
juce::String getFilterKindName (int kind);

/** "All", "Mid", "Side", "Left", "Right", "Channel 3" ... "Channel 8"; "unknown" outside 0 to 10. */
juce::String getChannelModeName (int mode);

/** Short label for band buttons: empty for "All", "M", "S", "L", "R", "3" ... "8"; empty outside
    0 to 10. */
juce::String getChannelModeShortName (int mode);

/** Highest order a band offers its GUI (designs are never run above it). */
int getMaximumFilterOrder() noexcept;

/** Second-order sections that a design of the highest order needs. */
int getMaximumNumberOfSections() noexcept;
} // namespace QxLib::Equalizer
