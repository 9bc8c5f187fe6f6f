#include "audiopool/ChannelDataRecord.h"

namespace QxLib
{
ChannelDataRecord::ChannelDataRecord() = default;
ChannelDataRecord::~ChannelDataRecord() = default;

ChannelDataRecordList::ChannelDataRecordList (int numEntries)
    : records (numEntries > 0 ? new ChannelDataRecord*[(size_t) numEntries]() : nullptr),
      count (juce::jmax (0, numEntries))
{
}

ChannelDataRecordList::~ChannelDataRecordList()
{
    for (int i = 0; i < count; ++i)
        delete records[i];

    delete[] records;
}

void deleteChannelDataRecords (ChannelDataRecordList* list)
{
    // The list's destructor frees the records, so they are freed here once, with the list.
    delete list;
}

ChannelDataSet::ChannelDataSet() = default;

ChannelDataSet::~ChannelDataSet()
{
    deleteChannelDataRecords (firstList);
    deleteChannelDataRecords (secondList);
}
} // namespace QxLib
