// A list of ints whose missing entries stand for a default value.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct IntArrayWithDefault
{
    IntArrayWithDefault() = default;
    IntArrayWithDefault (juce::Array<int> v, int d) : values (std::move (v)), defaultValue (d) {}

    /** The elements of a var array as ints (none when the var is no array). */
    static IntArrayWithDefault fromVar (const juce::var& array, int defaultValue);

    /** The entry at index, or defaultValue when the index is outside the list. */
    int get (int index) const noexcept;

    /** Appends defaultValue until index exists, then stores the value there (negative indexes are ignored). */
    void set (int index, int value);

    bool operator== (const IntArrayWithDefault& other) const noexcept;
    bool operator!= (const IntArrayWithDefault& other) const noexcept { return ! operator== (other); }

    juce::Array<int> values;
    int defaultValue = 0;
};
} // namespace QxLib
