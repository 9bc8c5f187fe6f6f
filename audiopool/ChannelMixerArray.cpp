/*
 * Implements a sparse matrix of channel-mixing cells stored as rows of different lengths, where
 * cells not present take the default value. set grows the rows on demand, and trim drops trailing
 * default cells and trailing empty rows. storeState writes a sizeIns row count plus one ";"-joined
 * text per row, keyed by the row index. restoreState parses that format, with limits on the number
 * of rows and columns, and float cells are saved as integers. Only the int, float and bool
 * versions are built.
 */
#include "audiopool/ChannelMixerArray.h"
#include "processor/NumberText.h"

#include <cmath>
#include <limits>

namespace QxLib
{
namespace
{
const juce::Identifier& sizeInsId()
{
    static const juce::Identifier id ("sizeIns");
    return id;
}

juce::String cellText (int value) { return juce::String (value); }
juce::String cellText (bool value) { return value ? "1" : "0"; }

juce::String cellText (float value)
{
    // Float cells are stored as integers, truncated toward zero.
    if (! std::isfinite (value))
        return "0";

    // 2^63: the int64 range ends just below it, so a value from it on is written as the largest
    // int64 (converting it would be undefined); -2^63 itself converts exactly.
    constexpr double twoToThe63 = 9223372036854775808.0;
    const double truncated = std::trunc ((double) value);

    if (truncated >= twoToThe63)
        return juce::String (std::numeric_limits<juce::int64>::max());

    // Example: 3.9 gives "3", -3.9 gives "-3", and 1e20 gives the largest int64. Values below
    // -2^63 are raised to it.
    return juce::String ((juce::int64) juce::jmax (-twoToThe63, truncated));
}

template <typename T>
T cellFromText (const juce::String& text);

template <>
int cellFromText<int> (const juce::String& text) { return NumberText::toInt (text); }

template <>
float cellFromText<float> (const juce::String& text)
{
    // Stored cells are integers; a text that gives no finite single-precision number (nan, inf,
    // 1e39) reads as no number does, as 0.
    const auto value = NumberText::toDouble (text);
    // A value that is out of float range, for example 1e39, reads as 0 instead of becoming
    // infinity.
    return std::isfinite (value) && std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : 0.0f;
}

template <>
bool cellFromText<bool> (const juce::String& text) { return (bool) juce::var (text); }
} // namespace

template <typename T>
ChannelMixerArray<T>::ChannelMixerArray (T defaultValueToUse)
    : defaultValue (defaultValueToUse)
{
}

template <typename T>
ChannelMixerArray<T>::ChannelMixerArray (const ChannelMixerArray& other)
    : RestoreableObject(),
      rows (other.rows),
      defaultValue (other.defaultValue)
{
}

template <typename T>
ChannelMixerArray<T>& ChannelMixerArray<T>::operator= (const ChannelMixerArray& other)
{
    if (this != &other)
    {
        rows = other.rows;
        defaultValue = other.defaultValue;
    }

    return *this;
}

template <typename T>
ChannelMixerArray<T>::~ChannelMixerArray() = default;

template <typename T>
ChannelMixerArray<T> ChannelMixerArray<T>::createMonoToStereo()
{
    ChannelMixerArray m ((T) 0);
    m.set (0, 0, (T) 1);
    m.set (0, 1, (T) 1);
    return m;
}

template <typename T>
ChannelMixerArray<T> ChannelMixerArray<T>::createStereoIdentity()
{
    ChannelMixerArray m ((T) 0);
    m.set (0, 0, (T) 1);
    m.set (1, 1, (T) 1);
    return m;
}

template <typename T>
juce::Identifier ChannelMixerArray<T>::getTypeName() const
{
    static const juce::Identifier type ("ChannelMixerArray");
    return type;
}

template <typename T>
void ChannelMixerArray<T>::set (int row, int column, T value)
{
    if (row < 0 || column < 0)
        return;

    // Example: set (2, 3, v) on an empty array gives three rows. Row 2 then has four cells, the
    // first three of them default, and rows 0 and 1 stay empty.
    if (row >= (int) rows.size())
        rows.resize ((size_t) row + 1);

    auto& r = rows[(size_t) row];

    if (column >= (int) r.size())
        r.resize ((size_t) column + 1, defaultValue);

    r[(size_t) column] = value;
}

template <typename T>
void ChannelMixerArray<T>::trim()
{
    for (auto& r : rows)
        while (! r.empty() && (T) r.back() == defaultValue)
            r.pop_back();

    // Empty rows in the middle are kept, because they still hold the indices of the rows after
    // them.
    while (! rows.empty() && rows.back().empty())
        rows.pop_back();
}

template <typename T>
int ChannelMixerArray<T>::getRowLength (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, (int) rows.size()) ? (int) rows[(size_t) row].size() : 0;
}

template <typename T>
int ChannelMixerArray<T>::getLongestRowLength() const noexcept
{
    size_t longest = 0;

    for (const auto& r : rows)
        longest = std::max (longest, r.size());

    return (int) longest;
}

template <typename T>
T ChannelMixerArray<T>::getLargestValue (T valueWhenEmpty) const noexcept
{
    bool found = false;
    T largest = valueWhenEmpty;

    for (const auto& r : rows)
    {
        for (size_t i = 0; i < r.size(); ++i)
        {
            const T cell = r[i];

            // The first cell is always taken, so valueWhenEmpty is returned only when there are no
            // cells. With all cells negative and a valueWhenEmpty of 0, the result is the largest
            // negative cell.
            if (! found || largest < cell)
                largest = cell;

            found = true;
        }
    }

    return largest;
}

template <typename T>
bool ChannelMixerArray<T>::rowHasNonDefaultCell (int row) const noexcept
{
    if (! juce::isPositiveAndBelow (row, (int) rows.size()))
        return false;

    const auto& r = rows[(size_t) row];

    for (size_t i = 0; i < r.size(); ++i)
        if ((T) r[i] != defaultValue)
            return true;

    return false;
}

template <typename T>
std::vector<std::vector<T>> ChannelMixerArray<T>::getRows() const
{
    return rows;
}

template <typename T>
bool ChannelMixerArray<T>::operator== (const ChannelMixerArray& other) const noexcept
{
    // Nothing is trimmed first, so trailing default cells make two otherwise equal arrays differ.
    return defaultValue == other.defaultValue && rows == other.rows;
}

template <typename T>
void ChannelMixerArray<T>::storeState()
{
    setProperty (sizeInsId(), (int) rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        juce::String text;

        for (size_t c = 0; c < rows[i].size(); ++c)
        {
            if (c > 0)
                text << ";";

            text << cellText ((T) rows[i][c]);
        }

        // Row properties left from an earlier, larger state are not removed, but restoreState
        // reads only sizeIns rows and so ignores them.
        setProperty (juce::Identifier (juce::String ((int) i)), text);
    }
}

template <typename T>
void ChannelMixerArray<T>::restoreState()
{
    rows.clear();

    // A missing, negative or oversized count is clamped to 0 to maxRestoredRows before any memory
    // is reserved.
    const int numRows = juce::jlimit (0, maxRestoredRows, NumberText::toInt (getProperty (sizeInsId(), 0)));
    rows.resize ((size_t) numRows);

    for (int i = 0; i < numRows; ++i)
    {
        const auto text = getProperty (juce::Identifier (juce::String (i)), juce::String()).toString();

        // An empty text restores an empty row, which is how storeState writes a row with no cells.
        if (text.isEmpty())
            continue;

        // Split at every ";" (an empty piece is a cell), at most maxRestoredColumns cells.
        auto& r = rows[(size_t) i];
        auto p = text.getCharPointer();

        for (;;)
        {
            const auto pieceStart = p;

            while (! p.isEmpty() && *p != ';')
                ++p;

            // Each piece becomes a cell even when it is empty, so "1;;2" yields three cells and a
            // trailing ";" adds one more.
            r.push_back (cellFromText<T> (juce::String (pieceStart, p)));

            if (p.isEmpty() || (int) r.size() >= maxRestoredColumns)
                break;

            ++p;
        }
    }
}

// The member functions are defined only in this file, so these explicit instantiations are the
// only types that can be linked.
template class ChannelMixerArray<int>;
template class ChannelMixerArray<float>;
template class ChannelMixerArray<bool>;
} // namespace QxLib
