// The preset browser of the right editor panel ("Presets" tab): a file tree of the processor's
// preset folder under the buttons "Add", "Delete" and "..". Clicking a preset loads it on a
// thread of its own between a 0.1 s fade-out and a 0.3 s fade-in, while a wait overlay covers
// the tree; "Add" saves the current state under a typed name (Hall, then Hall(1) ... Hall(99)
// when taken), ".." creates folders and opens the preset folder in the file manager, "Delete"
// removes the selected preset at once or, after asking, the selected folder. Entries whose
// names start with a dot are listed like any other.
//
// Owner's API (the right panel): construct it with the processor, give it bounds, and keep it
// while the editor lives. It may be deleted while a preset loads: the load finishes on its own
// and the processor waits for it before it goes. getBrowser() reaches the file tree.
// Message thread only.
#pragma once

#include "editor/FileTreeBrowser.h"
#include "editor/PresetLoadJob.h"
#include "editor/WaitComponent.h"
#include "gui/ComponentContainer.h"
#include "gui/DeletionBroadcaster.h"
#include "gui/NonModalDialogContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class QXAudioProcessor;

class PluginPresetTree : public juce::Component,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener,
                         public juce::FileBrowserListener
{
public:
    /** Command ids the dialogs post to the tree. */
    enum CommandIds
    {
        addPresetCommand = 1,
        addFolderCommand = 2,
        cancelCommand = 3
    };

    /** Items of the ".." menu. */
    enum MenuIds
    {
        addFolderItem = 10,
        manageItem = 20
    };

    /** With a null processor the tree lists "*.preset" files and does nothing else. */
    explicit PluginPresetTree (QXAudioProcessor* processor);
    ~PluginPresetTree() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** Return in the name field presses the open dialog's first button. */
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

    /** 1 adds a preset, 2 a folder, anything else nothing. */
    void handleCommandMessage (int commandId) override;

    /** Loads the clicked entry (ignored while a load runs). */
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void selectionChanged() override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    /** The ".." menu: "add Folder" (10) and "manage Folders/Presets" (20). */
    static juce::PopupMenu createMenu();

    /** What a chosen item of the ".." menu does. */
    void menuItemChosen (int itemId);

    /** Whether a preset load runs. */
    bool isLoading() const noexcept;

    /** The file a name would be saved to: NAME.EXT in the selected folder (else in the preset
        folder), or the first free NAME(n).EXT, n = 1 ... 99, when NAME.EXT exists (a file or a
        folder); null when all are taken, the name is empty or it holds a "/", and when there is
        no preset folder (the user's application data folder is unknown). Any other name is
        the file's name as typed (a backslash and a leading "~" included). */
    juce::File choosePresetFile (const juce::String& name) const;

    /** The question asked before a folder is deleted, listing its entries (hidden ones too). */
    static juce::String getDeleteFolderMessage (const juce::File& folder);

    FileTreeBrowser& getBrowser() noexcept { return browser; }
    juce::TextButton& getAddButton() noexcept { return addButton; }
    juce::TextButton& getDeleteButton() noexcept { return deleteButton; }
    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    juce::TextEditor& getNameEditor() noexcept { return *nameField.getContent(); }
    ComponentContainerTemplateOwned<juce::TextEditor>& getNameField() noexcept { return nameField; }
    NonModalDialogContainer<juce::Component>& getDialogSlot() noexcept { return dialog; }
    WaitComponent& getWaitOverlay() noexcept { return waitOverlay; }
    const juce::String& getPresetExtension() const noexcept { return presetExtension; }

private:
    QXAudioProcessor* getProcessor() const noexcept;
    juce::File getPresetFolder() const;
    juce::File getSelectedEntry() const;
    juce::File getTargetFolder() const;
    void showNameDialog (const juce::String& buttonText, int commandId, const juce::String& title);
    void showNotice (const juce::String& text, const juce::String& title);
    void addPreset();
    void addFolder();
    void deleteSelected();
    void revealPresetFolder();

    FileTreeBrowser browser;
    std::unique_ptr<DeletionSafePointer<QXAudioProcessor>> processor;
    juce::TextButton addButton { "Add" }, deleteButton { "Delete" }, menuButton { ".." };
    ComponentContainerTemplateOwned<juce::TextEditor> nameField;
    NonModalDialogContainer<juce::Component> dialog;
    juce::String presetExtension;
    WaitComponent waitOverlay;
    juce::Colour backgroundColour { 0x00ffffff };
    PresetLoadJob::Ptr loadJob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginPresetTree)
};
} // namespace QxLib
