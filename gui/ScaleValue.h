// A number with a minus-infinity flag: the value of a fader and the decibel levels of the project
// (dry and wet gain), the trigger table and the meters. Stored files carry it as its text form
// ("-oo" or the number), so fromText and toText must stay as they are.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct ScaleValue
{
    ScaleValue() = default;

    /** The float is widened to double; a minus-infinity value keeps 0 as its number. */
    ScaleValue (float newValue, bool isMinusInfinity);

    /** A finite value of full double precision (the scales compute their values in double). */
    static ScaleValue fromDouble (double newValue) noexcept;

    /** The off state (a gain of 0). */
    static ScaleValue minusInfinityValue() noexcept;

    bool isMinusInfinity() const noexcept { return minusInfinity; }

    /** Gain 0 (also -0) is minus infinity; otherwise 20·log10 of the gain in single precision. */
    static ScaleValue fromGain (float gain);

    /** 0 for minus infinity, else 10^(value / 20). */
    double toGain() const;

    /** 20·log10 (gain); a gain of 0 gives -99999997952 (-1e11 in single precision). */
    static double gainToDecibels (double gain);
    static double decibelsToGain (double dB);

    /** "-oo" gives minus infinity; any other text is read as a number in single precision (0 when
        it is none). Never fails. */
    static ScaleValue fromText (const juce::String& text);

    /** "-oo dB" for minus infinity, else two decimals followed directly by "dB" ("-6.00dB");
        "-0.00" is written "0.00". */
    juce::String toDecibelText() const;

    /** "-oo" for minus infinity, else the number in the framework's default format ("0", "-6"). */
    juce::String toText() const;

    double value = 0.0;
    bool minusInfinity = false;
};
} // namespace QxLib
