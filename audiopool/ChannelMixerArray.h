// A small sparse matrix of int, float or bool cells indexed by two channel numbers: the routing
// of inputs to impulse channels to outputs, the patch bay's loose-connection flags, the output
// rerouting, the dry gain matrix and the gain matrices of play plans and metronome clicks.
// Rows are stored only as far as they were written; every other cell reads as the default value.
// It persists itself row by row: "sizeIns" and one text property per row ("2;-1;0").
#pragma once

#include "processor/RestoreableObject.h"

#include <vector>

namespace QxLib
{
template <typename T>
class ChannelMixerArray : public RestoreableObject
{
public:
    /** Stored row counts above this are cut when restoring, so stored state cannot make the
        matrix allocate without bound. */
    static constexpr int maxRestoredRows = 256;
    /** The same for the cells of one stored row. */
    static constexpr int maxRestoredColumns = 4096;

    explicit ChannelMixerArray (T defaultValue);
    ChannelMixerArray (const ChannelMixerArray& other);
    ChannelMixerArray& operator= (const ChannelMixerArray& other);
    ~ChannelMixerArray() override;

    /** A single row [1, 1]: input 0 to outputs 0 and 1 (default 0). */
    static ChannelMixerArray createMonoToStereo();

    /** The 2 x 2 identity, rows [1] and [0, 1] (default 0). */
    static ChannelMixerArray createStereoIdentity();

    juce::Identifier getTypeName() const override;

    /** The stored cell, or the default value outside the stored rows and cells. Never allocates
        and takes no lock, so the audio thread reads matrices directly. */
    T get (int row, int column) const noexcept
    {
        if (row < 0 || column < 0 || row >= (int) rows.size())
            return defaultValue;

        const auto& r = rows[(size_t) row];
        return column < (int) r.size() ? (T) r[(size_t) column] : defaultValue;
    }

    /** Appends empty rows until row exists and default cells until column exists in it, then
        stores the value. A negative row or column changes nothing. */
    void set (int row, int column, T value);

    /** Removes trailing default cells of every row, then trailing empty rows. */
    void trim();

    /** Removes all rows; the default value stays. */
    void clear() noexcept { rows.clear(); }

    T getDefaultValue() const noexcept { return defaultValue; }
    int getNumRows() const noexcept { return (int) rows.size(); }
    int getRowLength (int row) const noexcept;
    int getLongestRowLength() const noexcept;

    /** The largest stored cell, or valueWhenEmpty when no cell is stored. */
    T getLargestValue (T valueWhenEmpty) const noexcept;

    /** True when some stored cell of the row differs from the default value. */
    bool rowHasNonDefaultCell (int row) const noexcept;

    /** The stored rows as plain vectors (tests and diagnostics). */
    std::vector<std::vector<T>> getRows() const;

    bool operator== (const ChannelMixerArray& other) const noexcept;
    bool operator!= (const ChannelMixerArray& other) const noexcept { return ! operator== (other); }

protected:
    void storeState() override;
    void restoreState() override;

private:
    std::vector<std::vector<T>> rows;
    T defaultValue;
};

extern template class ChannelMixerArray<int>;
extern template class ChannelMixerArray<float>;
extern template class ChannelMixerArray<bool>;
} // namespace QxLib
