// The check in front of the framework's number parser for number texts from outside the instance
// (host state chunks, preset files, the settings file, pasted and typed text, texts a host asks to
// convert). That parser gathers a decimal exponent in an int without a bound, so an exponent of
// ten or more digits ("1e9999999999") overflows it: undefined behaviour. No such exponent can mean
// a finite number, so a text that has one reads as a text that is no number does. Every other
// text goes to the framework's parser unchanged, so stored values keep reading as they always
// have. The framework's integer parser gathers digits modulo 2^32 and then negates the int, which
// overflows for the one value -2^31; toInt gives that value without the negation.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib::NumberText
{
/** Most significant digits of an exponent that the framework's parser reads safely. */
constexpr int maxExponentDigits = 9;

/** False when the number at the start of the text, read the way the framework's parser reads it
    (white space, a sign, digits with at most one point, then 'e' or 'E', a sign and digits), has
    an exponent of more than maxExponentDigits significant digits, or when the text is so long
    that the parser's count of digits beyond its precision could overflow. */
bool isReadable (const juce::String& text) noexcept;

/** text.getDoubleValue() when the text is readable, else 0 (what a text that is no number
    reads as). */
double toDouble (const juce::String& text) noexcept;

/** A stored value as a number: a text as toDouble reads it, any other value through the
    framework's conversion. */
double toDouble (const juce::var& value);

/** text.getIntValue(), the same value for every text (digits beyond the int's range wrap as
    they do there), without the overflow when the wrapped value is -2^31. */
int toInt (const juce::String& text) noexcept;

/** A stored value as an int: a text as toInt reads it, any other value through the framework's
    conversion. */
int toInt (const juce::var& value);
} // namespace QxLib::NumberText
