// The impulse-channel table: one row per trigger added (the editor adds the impulse channels
// (k, 20) in order), showing the trigger's action: number, pool file on the action's colour,
// source channel, volume, pre-delay, low cut and high cut. A click on one of the four value cells
// opens a popup fader; every movement writes the action as it was at the click, with that one
// value changed, back into the mapping (dropped when the action was deleted meanwhile). The table
// repaints on every change message of the mapping. Rows are never sorted and header clicks never
// reorder them. The pool and the mapping are not owned and may die first. Message thread only.
//
// Typical use (the editor's parameter tab):
//     TriggerActionParameterTable table (&project.getAudioPool(), &project.getTriggerActionMapping());
//     for (int k = 0; k < numImpulseChannels; ++k)
//         table.addTrigger (Trigger (k, Trigger::ImpulseChannelTriggerType));
#pragma once

#include "audiopool/TriggerAction.h"
#include "gui/DeletionBroadcaster.h"
#include "gui/Fader.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QxLib
{
class AudioPool;
class SliderPopup;
class TriggerActionMapping;

class TriggerActionParameterTable : public juce::TableListBox,
                                    public juce::TableListBoxModel,
                                    public juce::AsyncUpdater,
                                    public juce::ChangeListener,
                                    public Fader::Listener
{
public:
    enum ColumnId
    {
        numberColumn = 1,
        nameColumn = 2,
        sourceChannelColumn = 3,
        volumeColumn = 4,
        preDelayColumn = 5,
        lowCutColumn = 6,
        highCutColumn = 7
    };

    /** Row colours: selected (light blue) and plain (white). */
    static constexpr juce::uint32 selectedRowColour = 0xffadd8e6;
    static constexpr juce::uint32 rowColour = 0xffffffff;

    /** Size of the popup fader. */
    static constexpr int popupWidth = 100;
    static constexpr int popupHeight = 400;

    /** Neither is owned; both may be destroyed before the table. */
    TriggerActionParameterTable (AudioPool* audioPool, TriggerActionMapping* mapping);
    ~TriggerActionParameterTable() override;

    /** Appends a row for the trigger; the list content refreshes asynchronously. */
    void addTrigger (Trigger trigger);

    /** The row's trigger, or the empty trigger for a row out of range. */
    Trigger getRowTrigger (int row) const;

    /** The text a cell shows; empty for a row without an action or while the pool or the mapping
        has gone. Column 2 reads the pool item's absolute path (empty for an unknown item). */
    juce::String getCellText (int row, int columnId) const;

    /** The popup fader opened by the last value-cell click while its menu is open, else null. */
    SliderPopup* getOpenPopup() const noexcept;

    /** The action snapshot the open popup edits. */
    const TriggerAction& getEditedAction() const noexcept { return editedAction; }

    /** Writes the open popup's fader value into a copy of the action as the column's value and
        passes it to the mapping's replaceAction. Nothing happens without an open popup or when the
        action is not bound to a trigger. */
    void applyPopupValue (TriggerAction action);

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    juce::String getCellTooltip (int row, int columnId) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;
    void returnKeyPressed (int lastRowSelected) override;
    void listWasScrolled() override;

    /** The int 0: selected rows can be dragged, and no drop target acts on it. */
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void faderValueChanged (Fader* fader) override;

private:
    bool modelAlive() const noexcept;
    TriggerAction getRowAction (int row) const;

    juce::Array<Trigger> rows;
    AudioPool* audioPool;
    DeletionChecker poolChecker;
    TriggerActionMapping* mapping;
    DeletionChecker mappingChecker;
    juce::Component::SafePointer<SliderPopup> popup;
    TriggerAction editedAction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerActionParameterTable)
};
} // namespace QxLib
