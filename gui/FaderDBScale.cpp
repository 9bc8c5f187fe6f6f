/*
 * Maps decibel levels to fader positions and back. Levels from minDb to maxDb fill positions
 * 0.1..1 linearly, lower levels shrink tenfold per 20 dB towards position 0, and minus infinity
 * sits at 0. An exponent other than 1 bends the result, and positionToValue undoes the bend first.
 * The -64..+24 dB subclass only adds its fixed marks, which updateMarks turns into the cached
 * positions that positionToValue looks up.
 */
#include "gui/FaderDBScale.h"

#include <cmath>

namespace QxLib
{
namespace
{
// The split between the exponential tail and the linear range, in single precision.
constexpr double tailTop = (double) 0.1f;
constexpr double linearRange = (double) 0.9f;
} // namespace

FaderDBScale::FaderDBScale (double minimumDb, double maximumDb)
    : minDb (minimumDb)
    , maxDb (maximumDb)
    , span (maximumDb - minimumDb)
{
    // The test is negated so that a NaN span is replaced as well, which keeps every division by
    // span finite.
    if (! (span > 0.0))
        span = (double) 0.1f;
}

double FaderDBScale::valueToPosition (ScaleValue v) const
{
    double p;

    if (v.isMinusInfinity())
        p = 0.0;
    else if (v.value >= minDb)
        p = (v.value - minDb) / span * linearRange + tailTop;
    else
        p = 0.1 * std::pow (10.0, (v.value - minDb) / 20.0);

    if (exponent != 1.0)
        p = std::pow (juce::jlimit (0.0, 1.0, p), exponent);

    return juce::jlimit (0.0, 1.0, p);
}

void FaderDBScale::createMarks (juce::Array<ScaleValue>&, juce::StringArray&, juce::Array<ScaleValue>&)
{
}

ScaleValue FaderDBScale::positionToValue (double p) const
{
    if (exponent != 1.0)
        p = std::pow (juce::jlimit (0.0, 1.0, p), 1.0 / exponent);

    p = juce::jlimit (0.0, 1.0, p);

    // This is an exact double comparison, so only a position computed the same way as in
    // updateMarks matches. Before updateMarks the array is empty and the lookup always falls
    // through.
    const int markIndex = allPositions.indexOf (p);

    if (markIndex >= 0)
        return allMarks[markIndex];

    double dB;

    if (p >= 0.1 && p <= 1.0)
    {
        // This inverts the linear branch of valueToPosition; minDb is added back at the end.
        dB = (p - tailTop) * span / linearRange;
    }
    else if (p == 0.0)
    {
        return ScaleValue::minusInfinityValue();
    }
    else
    {
        const double q = p / tailTop;
        // This inverts the tail branch. Example: p 0.01 gives q 0.1, which is 20 dB below minDb.
        // The zero test keeps log10 away from 0.
        dB = q == 0.0 ? (double) -1.0e11f : 20.0 * std::log10 (q);
    }

    return ScaleValue::fromDouble (dB + minDb);
}

juce::String FaderDBScale::getText (ScaleValue v, bool withUnit) const
{
    juce::String number;

    if (v.isMinusInfinity())
        number = "-oo";
    else if (v.value == 0.0)
        number = "0";
    else if (v.value == std::trunc (v.value))
        number = juce::String (v.value);
    else
        number = juce::String (v.value, 2);

    return withUnit ? number + getUnit() : number;
}

//==============================================================================
FaderDBScale_00_minus64dB_plus24dB::FaderDBScale_00_minus64dB_plus24dB()
    : FaderDBScale (-64.0, 24.0)
{
}

std::unique_ptr<FaderDBScale_00_minus64dB_plus24dB> FaderDBScale_00_minus64dB_plus24dB::create()
{
    return std::make_unique<FaderDBScale_00_minus64dB_plus24dB>();
}

void FaderDBScale_00_minus64dB_plus24dB::createMarks (juce::Array<ScaleValue>& major, juce::StringArray& markLabels,
                                                      juce::Array<ScaleValue>& minor)
{
    // A label is added in step with each major mark, so labels stay index-aligned with marks. The
    // minus-infinity mark reads "-oo".
    auto addMajor = [&] (ScaleValue v)
    {
        major.add (v);
        markLabels.add (getText (v, false));
    };

    auto addMinor = [&] (double dB)
    { minor.add (ScaleValue::fromDouble (dB)); };

    addMajor (ScaleValue::fromDouble (maxDb));
    addMajor (ScaleValue::fromDouble (12.0));
    addMinor (10.0);
    addMinor (8.0);
    addMajor (ScaleValue::fromDouble (6.0));
    addMinor (4.0);
    addMinor (2.0);
    addMajor (ScaleValue::fromDouble (0.0));
    addMinor (-2.0);
    addMinor (-4.0);
    addMajor (ScaleValue::fromDouble (-6.0));
    addMinor (-8.0);
    addMinor (-10.0);
    addMajor (ScaleValue::fromDouble (-12.0));
    addMajor (ScaleValue::fromDouble (-24.0));
    addMajor (ScaleValue::fromDouble (-48.0));
    addMajor (ScaleValue::fromDouble (minDb));
    // With minDb -64 this minor mark sits at -76 dB, inside the exponential tail.
    addMinor (minDb - 12.0);
    addMajor (ScaleValue::minusInfinityValue());
}
} // namespace QxLib
