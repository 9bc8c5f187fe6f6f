#include "editor/PluginPresetTree.h"

#include "editor/FolderOpener.h"
#include "platform/CheckedFileWriter.h"
#include "processor/QXAudioProcessor.h"

namespace QxLib
{
namespace
{
constexpr int maxNumberedNames = 99;
const juce::Colour dialogColour (0xffd3d3d3);

juce::String makeFilePattern (QXAudioProcessor* processor)
{
    return processor != nullptr ? "*." + processor->getPresetFileExtension() : juce::String ("*.preset");
}

juce::Array<juce::File> listEntries (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
}

/** True when a typed name names an entry directly in a folder: it holds no "/" and is no step
    ("." or ".."). Everything else, a backslash and a leading "~" included, is an ordinary name. */
bool isEntryName (const juce::String& entryName)
{
    return entryName.isNotEmpty() && ! entryName.containsChar ('/') && entryName != "." && entryName != "..";
}

/** The entry of exactly that name in the folder. The framework's getChildFile would read a
    leading "~" as the home folder, so the path is joined here. Without a folder there is no
    entry (the children of an empty path would lie under "/"). */
juce::File entryIn (const juce::File& folder, const juce::String& entryName)
{
    if (folder.getFullPathName().isEmpty())
        return {};

    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + entryName);
}

/** NAME, then NAME(1) ... */
juce::String getNumberedName (const juce::String& name, int n)
{
    return n == 0 ? name : name + "(" + juce::String (n) + ")";
}

juce::String getRefusedNameNotice (const juce::String& name, bool folder)
{
    return "Invalid name \"" + name + "\": " + (folder ? "a folder name may not contain / or be . or .."
                                                        : "a preset name may not contain /");
}
} // namespace

PluginPresetTree::PluginPresetTree (QXAudioProcessor* p)
    : browser (false, makeFilePattern (p), false),
      processor (p != nullptr ? std::make_unique<DeletionSafePointer<QXAudioProcessor>> (p) : nullptr),
      nameField (new juce::TextEditor ({}, 0), 1.0, juce::BorderSize<int> (10), juce::BorderSize<int> (20),
                 SkinColourReference ("test", juce::Colour (0xffd3d3d3)), 20.0f, "Name:", 20.0f,
                 juce::Justification::centred)
{
    addAndMakeVisible (browser);

    for (auto* button : { &addButton, &deleteButton, &menuButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    addChildComponent (waitOverlay);
    browser.getFileTreeComponent().addListener (this);
    getNameEditor().addListener (this);

    addButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    deleteButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    menuButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    nameField.setDefaultSize();

    // Presets are saved under the names typed, a leading dot included (".draft", ".."), so the
    // tree lists hidden entries too, in every sub-folder. The writer's temporary files don't
    // match the preset pattern.
    browser.getContents().setIgnoresHiddenFiles (false);

    if (auto* owner = getProcessor())
    {
        browser.setRoot (owner->getPresetFolder());
        browser.getFileTreeComponent().refresh();
        presetExtension = ("*." + owner->getPresetFileExtension()).replace ("*.", {}, true);
    }
}

PluginPresetTree::~PluginPresetTree()
{
    // A running load goes on without the tree (the job keeps itself alive, the processor waits).
    getNameEditor().removeListener (this);
    browser.getFileTreeComponent().removeListener (this);
}

QXAudioProcessor* PluginPresetTree::getProcessor() const noexcept
{
    return processor != nullptr ? processor->get() : nullptr;
}

juce::File PluginPresetTree::getPresetFolder() const
{
    if (auto* owner = getProcessor())
        return owner->getPresetFolder();

    return {};
}

juce::File PluginPresetTree::getSelectedEntry() const
{
    auto& tree = const_cast<FileTreeBrowser&> (browser).getFileTreeComponent();
    const auto selected = tree.getNumSelectedFiles() > 0 ? tree.getSelectedFile (0) : juce::File();

    // Only what lies under the preset folder is written into or deleted. The tree lists nothing
    // else (its lists join an entry's name to its folder as it is, a leading "~" included), but a
    // path built any other way could name a home folder ("~root" read as a path is /root).
    // (File::isAChildOf never returns on a path that is not absolute.)
    const auto folder = getPresetFolder().getFullPathName();

    if (folder.isEmpty())
        return {};

    return selected.getFullPathName().startsWith (juce::File::addTrailingSeparator (folder)) ? selected : juce::File();
}

bool PluginPresetTree::isLoading() const noexcept { return loadJob != nullptr && loadJob->isRunning(); }

//==============================================================================
void PluginPresetTree::paint (juce::Graphics& g) { g.fillAll (backgroundColour); }

void PluginPresetTree::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = (w - 30) / 2;
    addButton.setBounds (0, 0, m, 25);
    deleteButton.setBounds (m, 0, w - m - 30, 25);
    menuButton.setBounds (w - 30, 0, 30, 25);
    browser.setBounds (0, 26, w, h - 26);
    waitOverlay.setBounds (0, 0, w, h);
}

//==============================================================================
void PluginPresetTree::buttonClicked (juce::Button* button)
{
    if (button == &addButton)
    {
        showNameDialog ("Add Preset", addPresetCommand, "Add Preset");
    }
    else if (button == &deleteButton)
    {
        deleteSelected();
    }
    else if (button == &menuButton)
    {
        createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                                    [tree = juce::Component::SafePointer<PluginPresetTree> (this)] (int result)
                                    {
                                        if (tree != nullptr)
                                            tree->menuItemChosen (result);
                                    });
    }
}

juce::PopupMenu PluginPresetTree::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (addFolderItem, "add Folder");
    menu.addItem (manageItem, "manage Folders/Presets");
    return menu;
}

void PluginPresetTree::menuItemChosen (int itemId)
{
    if (itemId == addFolderItem)
        showNameDialog ("Add Folder", addFolderCommand, "Add Folder");
    else if (itemId == manageItem)
        revealPresetFolder();
}

void PluginPresetTree::showNameDialog (const juce::String& buttonText, int commandId, const juce::String& title)
{
    auto& editor = getNameEditor();
    editor.clear();
    dialog.showDialog (&nameField, false, this, ButtonDefinition (buttonText, commandId, 80),
                       ButtonDefinition ("Cancel", cancelCommand, 80), dialogColour, title, this, true);
    editor.grabKeyboardFocus();
}

void PluginPresetTree::showNotice (const juce::String& text, const juce::String& title)
{
    dialog.showDialog (createNoticeLabel (text, 260), true, nullptr, ButtonDefinition ("OK", cancelCommand, 80), ButtonDefinition(),
                       dialogColour, title, this, true);
}

void PluginPresetTree::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor != &getNameEditor())
        return;

    if (auto* d = dialog.getDialog())
        if (d->isVisible() && d->getContent() == &nameField)
            d->getButton1().triggerClick();
}

void PluginPresetTree::handleCommandMessage (int commandId)
{
    if (commandId == addPresetCommand)
        addPreset();
    else if (commandId == addFolderCommand)
        addFolder();
}

//==============================================================================
juce::File PluginPresetTree::getTargetFolder() const
{
    const auto selected = getSelectedEntry();
    return selected != juce::File() && selected.isDirectory() ? selected : getPresetFolder();
}

juce::File PluginPresetTree::choosePresetFile (const juce::String& name) const
{
    if (name.isEmpty())
        return {};

    const auto folder = getTargetFolder();

    if (! isEntryName (name + "." + presetExtension))
        return {};

    // Files and folders of a numbered name both count as taken.
    for (int n = 0; n <= maxNumberedNames; ++n)
    {
        const auto candidate = entryIn (folder, getNumberedName (name, n) + "." + presetExtension);

        if (! candidate.exists())
            return candidate;
    }

    return {};
}

void PluginPresetTree::addPreset()
{
    auto* owner = getProcessor();

    if (owner == nullptr)
        return;

    juce::MemoryBlock state;
    owner->writeState (state);

    const auto name = getNameEditor().getText();

    if (name.isEmpty())
        return;

    if (! isEntryName (name + "." + presetExtension))
    {
        showNotice (getRefusedNameNotice (name, false), "Add Preset");
        return;
    }

    // Without a preset folder (the user's application data folder is unknown) nothing is written.
    const auto folder = getTargetFolder();

    if (folder == juce::File())
    {
        showNotice ("Could not write preset file " + name + "." + presetExtension, "Add Preset");
        return;
    }

    // A preset larger than a load reads could never be loaded again.
    if ((juce::int64) state.getSize() > QXAudioProcessor::maxStateFileBytes)
    {
        showNotice ("Could not write preset file " + name + "." + presetExtension + ": the project is larger than "
                        + juce::String (QXAudioProcessor::maxStateFileBytes / (1024 * 1024)) + " MiB",
                    "Add Preset");
        return;
    }

    // Each name is tried once, in turn. The writer never replaces, so a name that another
    // instance took after the check here is passed over too, and both presets are kept.
    auto result = CheckedFileWriter::NewFileResult::nameTaken;
    juce::File target;

    for (int n = 0; n <= maxNumberedNames && result == CheckedFileWriter::NewFileResult::nameTaken; ++n)
    {
        target = entryIn (folder, getNumberedName (name, n) + "." + presetExtension);

        if (! target.exists())
            result = CheckedFileWriter::writeNewFile (target, state.getData(), state.getSize());
    }

    if (result == CheckedFileWriter::NewFileResult::nameTaken)
        showNotice ("Could not write preset file " + name + "." + presetExtension, "Add Preset");
    else if (result != CheckedFileWriter::NewFileResult::written)
        showNotice ("Could not write preset file " + target.getFileName(), "Add Preset");

    browser.refresh();
}

void PluginPresetTree::addFolder()
{
    const auto name = getNameEditor().getText();
    const auto presetFolder = getPresetFolder();

    if (name.isEmpty() || presetFolder == juce::File())
        return;

    if (! isEntryName (name))
    {
        showNotice (getRefusedNameNotice (name, true), "Add Folder");
        return;
    }

    const auto folder = entryIn (presetFolder, name);

    if (! folder.exists())
        folder.createDirectory();

    browser.refresh();
}

//==============================================================================
juce::String PluginPresetTree::getDeleteFolderMessage (const juce::File& folder)
{
    const auto entries = listEntries (folder);
    juce::String message ("Delete folder \"" + folder.getFileName() + "\" and its content?");

    if (entries.size() > 1)
        message << "\n\nThese presets will be deleted:\n";
    else if (entries.size() == 1)
        message << "\n\nThis preset will be deleted:\n";

    for (const auto& entry : entries)
        message << entry.getFileNameWithoutExtension() << "  ";

    return message;
}

void PluginPresetTree::deleteSelected()
{
    const auto selected = getSelectedEntry();

    // A link goes itself, never its target; one whose target has gone is neither a file nor a
    // folder but is listed all the same, and goes at once like a link to a file.
    if (selected.existsAsFile() || (selected != juce::File() && selected.isSymbolicLink() && ! selected.isDirectory()))
    {
        selected.deleteFile();
    }
    else if (selected != juce::File() && selected.isDirectory())
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Delete", getDeleteFolderMessage (selected),
                                            "Delete", "Cancel", this,
                                            juce::ModalCallbackFunction::create (
                                                [tree = juce::Component::SafePointer<PluginPresetTree> (this), selected] (int result)
                                                {
                                                    if (result != 1 || tree == nullptr || ! selected.isDirectory())
                                                        return;

                                                    selected.deleteRecursively (false);
                                                    tree->browser.refresh();
                                                }));
    }

    browser.refresh();
}

void PluginPresetTree::revealPresetFolder()
{
    const auto presetFolder = getPresetFolder();

    if (presetFolder == juce::File())
        return;

    // A file manager is only ever given a folder: the preset folder, or the folder of its first
    // entry (the same folder, named as the entry's parent).
    const auto entries = listEntries (presetFolder);
    FolderOpener::openFolder (entries.isEmpty() ? presetFolder : entries.getFirst().getParentDirectory());
}

//==============================================================================
void PluginPresetTree::fileClicked (const juce::File& file, const juce::MouseEvent&)
{
    auto* owner = getProcessor();

    if (isLoading() || owner == nullptr)
        return;

    if (file.getFileName() == "Default." + presetExtension && file.getSize() == 0)
    {
        owner->restoreInitialState();
        return;
    }

    waitOverlay.show();

    if (owner->fadesOnPresetLoad())
        owner->fadeOutAndWait (0.1f);

    loadJob = new PresetLoadJob (*owner, file.getFullPathName(),
                                 [tree = juce::Component::SafePointer<PluginPresetTree> (this), name = file.getFileName()] (bool loaded)
                                 {
                                     if (tree == nullptr)
                                         return;

                                     tree->waitOverlay.hideAsync();

                                     if (! loaded)
                                         tree->showNotice ("Could not load preset file " + name, "Load Preset");
                                 });
    loadJob->start();
}
} // namespace QxLib
