// The table of all audio pool files: how many impulse channels use each, its absolute and relative
// path, length in seconds, channel count, sample rate and number of samples. It re-reads the pool
// on every change message of the pool and of the trigger mapping. Neither is owned; once one has
// gone every cell reads "no Data". The editor shows it in its "Audio Files" tab. Message thread
// only; each painted cell reads its item as XML, so it is meant for tens of files.
#pragma once

#include "gui/DeletionBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class AudioPool;
class TriggerActionMapping;

class AudioPoolFileListComponent : public juce::Component,
                                   public juce::TableListBoxModel,
                                   public juce::ChangeListener
{
public:
    enum ColumnId
    {
        usedColumn = 2,
        filePathColumn = 3,
        relativeFilePathColumn = 4,
        lengthColumn = 5,
        numChannelsColumn = 6,
        sampleRateColumn = 7,
        numSamplesColumn = 8
    };

    static constexpr juce::uint32 selectedRowColour = 0xffadd8e6;

    /** Neither is owned; both may be destroyed before the list. Starts at 300 x 300. */
    AudioPoolFileListComponent (AudioPool* audioPool, TriggerActionMapping* mapping);
    ~AudioPoolFileListComponent() override;

    /** The text of a cell: "no Data" once the pool or the mapping has gone, "no_data" for a
        missing attribute (and for column 1), empty for a row without an item. */
    juce::String getCellText (int row, int columnId) const;

    /** The table (named "table"), filling the component. */
    juce::TableListBox& getTable() noexcept { return table; }

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;

private:
    bool poolAlive() const noexcept { return audioPool != nullptr && poolChecker.isValid(); }
    bool mappingAlive() const noexcept { return mapping != nullptr && mappingChecker.isValid(); }

    AudioPool* audioPool;
    DeletionChecker poolChecker;
    TriggerActionMapping* mapping;
    DeletionChecker mappingChecker;
    juce::TableListBox table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPoolFileListComponent)
};
} // namespace QxLib
