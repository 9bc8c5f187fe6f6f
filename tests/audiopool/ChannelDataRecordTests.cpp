// The per-channel data records own their records, lists and arrays and free each exactly once;
// the cases below run clean under AddressSanitizer and LeakSanitizer (double frees and leaks).
#include <gtest/gtest.h>

#include "audiopool/AudioDeviceBuffer.h"
#include "audiopool/ChannelDataRecord.h"

#include <algorithm>
#include <type_traits>
#include <vector>

using namespace QxLib;

// Copying any of the three record types is a compile error, so two objects can never hold and both
// free the same pointers; deleting an AudioDeviceBuffer through a base pointer runs the derived
// destructor.
static_assert (! std::is_copy_constructible_v<ChannelDataRecord> && ! std::is_copy_assignable_v<ChannelDataRecord>);
static_assert (! std::is_copy_constructible_v<ChannelDataRecordList> && ! std::is_copy_assignable_v<ChannelDataRecordList>);
static_assert (! std::is_copy_constructible_v<ChannelDataSet> && ! std::is_copy_assignable_v<ChannelDataSet>);
static_assert (std::has_virtual_destructor_v<AudioDeviceBuffer>);

namespace
{
// Returns a heap record that the caller owns, with 100 entries in each of its six arrays, so a
// leak or a second free of any array shows up in the sanitizers.
ChannelDataRecord* filledRecord (int channel)
{
    auto* record = new ChannelDataRecord();
    record->channel = channel;
    record->numValues = 100;
    for (int i = 0; i < 100; ++i)
    {
        record->intValues.add (i);
        record->floatValues.add ((float) i);
        record->doubleValues.add (i * 0.5);
        // Shifting by 33 puts each value above 32 bits, e.g. i = 1 gives 8589934592.
        record->int64Values.add ((juce::int64) i << 33);
        record->byteValues.add ((juce::uint8) i);
        record->flags.add (i % 2 == 0);
    }
    return record;
}

/** A list of count entries with records at the given indices. */
ChannelDataRecordList* filledList (int count, std::initializer_list<int> filled)
{
    // The test expects slots not named in filled to stay null, and each index in filled must be
    // below count.
    auto* list = new ChannelDataRecordList (count);
    for (auto index : filled)
        list->records[index] = filledRecord (index);
    return list;
}
} // namespace

TEST (ChannelDataRecords, ListsFreeTheirRecordsOnce)
{
    struct Case { const char* name; int count; std::initializer_list<int> filled; };
    const Case cases[] = { { "no entries", 0, {} }, { "all null", 4, {} }, { "mixed", 5, { 0, 2, 4 } }, { "full", 3, { 0, 1, 2 } } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.name);
        auto* list = filledList (t.count, t.filled);
        EXPECT_EQ (list->count, t.count);
        for (int i = 0; i < t.count; ++i)
            EXPECT_EQ (list->records[i] != nullptr, std::find (t.filled.begin(), t.filled.end(), i) != t.filled.end());
        // Frees the list and each non-null record in it; the pointer dangles afterwards.
        deleteChannelDataRecords (list);

        ChannelDataRecordList onStack (t.count); // its destructor alone frees the pointer array
    }

    // A null list must be accepted.
    deleteChannelDataRecords (nullptr);
    // A negative count reads as 0.
    EXPECT_EQ (ChannelDataRecordList (-3).count, 0);
}

// The three sets leave scope holding no lists, both lists, or only the second list, so the
// destructor must free whichever lists are set and skip the null ones.
TEST (ChannelDataRecords, SetsFreeBothListsAndTheirValues)
{
    {
        ChannelDataSet empty;
        empty.values.add (1.0f);
    }
    {
        ChannelDataSet set;
        set.firstList = filledList (3, { 0, 2 });
        set.secondList = filledList (2, { 0, 1 });
        set.values.addArray (std::vector<float> (64, 0.5f).data(), 64);
    }
    {
        ChannelDataSet onlySecond;
        onlySecond.secondList = filledList (1, { 0 });
    }
}
