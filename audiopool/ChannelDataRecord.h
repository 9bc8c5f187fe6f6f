// Plain records of per-channel data of the library's interface: a record with six arrays of
// plain values, a list owning such records through a pointer array, and a set of two lists with
// an array of its own. Each owns what it points to and frees it exactly once, so none of them can
// be copied. Nothing in the plug-in creates them.
#pragma once

#include <juce_core/juce_core.h>

namespace QxLib
{
struct ChannelDataRecord
{
    ChannelDataRecord();
    /** Releases the six arrays, the last first. */
    ~ChannelDataRecord();

    int channel = 0;
    int numValues = 0;

    juce::Array<int> intValues;
    juce::Array<float> floatValues;
    juce::Array<double> doubleValues;
    juce::Array<juce::int64> int64Values;
    juce::Array<juce::uint8> byteValues;
    juce::Array<bool> flags;

    JUCE_DECLARE_NON_COPYABLE (ChannelDataRecord)
};

struct ChannelDataRecordList
{
    /** A list of count entries, all null (none for a count of 0 or less). */
    explicit ChannelDataRecordList (int count);

    /** Deletes every record that is not null, then the pointer array. */
    ~ChannelDataRecordList();

    /** Owned; null entries are allowed. */
    ChannelDataRecord** records = nullptr;
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (ChannelDataRecordList)
};

/** Deletes the list with its records; a null list does nothing. */
void deleteChannelDataRecords (ChannelDataRecordList* list);

struct ChannelDataSet
{
    ChannelDataSet();
    /** Deletes the first list, then the second (each through deleteChannelDataRecords), then
        releases the values. */
    ~ChannelDataSet();

    /** Owned; may be null. */
    ChannelDataRecordList* firstList = nullptr;
    /** Owned; may be null. */
    ChannelDataRecordList* secondList = nullptr;
    juce::Array<float> values;

    JUCE_DECLARE_NON_COPYABLE (ChannelDataSet)
};
} // namespace QxLib
