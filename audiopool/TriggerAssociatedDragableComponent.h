// Base of an editor box bound to one trigger of the project's trigger action mapping (the editor's
// impulse-channel rows derive from it). It keeps the box informed about the trigger's action
// (actionChanged once soon after construction and after every change message of the mapping),
// offers "delete", "cut", "copy" and "paste" of the action on a right-click menu, and moves an
// action from one box to another by drag and drop (the drag description is the trigger's XML
// text). Drops of anything else go to otherItemDropped. The mapping is not owned; every use checks
// that it is still alive. Message thread only.
//
// A subclass implements the two pure virtuals and paints, using isDragOver for a highlight:
//     struct Row : TriggerAssociatedDragableComponent
//     {
//         using TriggerAssociatedDragableComponent::TriggerAssociatedDragableComponent;
//         void actionChanged (Trigger, TriggerAction a) override { label = ...; repaint(); }
//         void otherItemDropped (const SourceDetails& d) override { ... }
//     };
// Drags need an enclosing juce::DragAndDropContainer (the editor window).
#pragma once

#include "audiopool/TriggerAction.h"
#include "gui/DeletionBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QxLib
{
class TriggerActionMapping;

class TriggerAssociatedDragableComponent : public juce::Component,
                                           public juce::ChangeListener,
                                           public juce::AsyncUpdater,
                                           public juce::DragAndDropTarget
{
public:
    /** The ids of the right-click menu. */
    enum MenuItem
    {
        deleteItem = 1,
        cutItem = 4,
        copyItem = 5,
        pasteItem = 6
    };

    /** Pixels the mouse must travel from the press before a drag starts. */
    static constexpr int dragThreshold = 5;

    /** Alpha factor of the drag image. */
    static constexpr float dragImageAlpha = 0.6f;

    /** Listens to the mapping (may be null) and calls actionChanged asynchronously once. */
    TriggerAssociatedDragableComponent (Trigger trigger, TriggerActionMapping* mapping);
    ~TriggerAssociatedDragableComponent() override;

    /** Called whenever the box should show the (new) action of its trigger. */
    virtual void actionChanged (Trigger trigger, TriggerAction action) = 0;

    /** Called for drops whose description is not a trigger. */
    virtual void otherItemDropped (const SourceDetails& details) = 0;

    /** The mapping's action for the trigger, or the empty action once the mapping has gone. */
    TriggerAction getAction() const;

    /** The trigger as XML text (a "Trigger" tree): the description of a drag from this box. */
    juce::String getTriggerXml() const;

    /** Something is being dragged over this box. */
    bool isDragOver() const noexcept { return dragOver; }

    /** A drag started from this box since the last mouse press. */
    bool isDragging() const noexcept { return dragging; }

    Trigger getTrigger() const noexcept { return trigger; }

    /** Carries out a choice of the right-click menu (see MenuItem); other ids do nothing.
        Copy puts the valid action's XML text on the clipboard and keeps its plan and colour under
        the copy trigger (-1, 50) of the mapping; cut copies, then removes the action; paste gives
        the trigger the plan and colour of a "TriggerAction" text from the clipboard (restored
        with the limits of a state restore; any other text changes nothing). */
    void menuItemChosen (int itemId);

    //==============================================================================
    void handleAsyncUpdate() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

protected:
    /** Shows the right-click menu; the callback gets the chosen id (0 when dismissed) and may be
        called after the box has gone. */
    virtual void showMenu (const juce::PopupMenu& menu, std::function<void (int)> callback);

    /** The clipboard (the system's by default). */
    virtual void copyTextToClipboard (const juce::String& text);
    virtual juce::String getTextFromClipboard();

private:
    void copyAction();
    void pasteAction();
    bool mappingAlive() const noexcept { return mapping != nullptr && mappingChecker.isValid(); }

    Trigger trigger;
    TriggerActionMapping* mapping;
    DeletionChecker mappingChecker;
    bool dragging = false;
    bool dragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerAssociatedDragableComponent)
};
} // namespace QxLib
