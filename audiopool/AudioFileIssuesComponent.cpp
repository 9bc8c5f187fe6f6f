/*
 * Builds and lays out the rows of the list of unopened files, and handles relocation. setItemList
 * tags each label and optional button with its row index and kind in the component's properties.
 * resized reads those tags to place the components, and buttonClicked reads them to find the item.
 * A chosen file flows through chooseFile's callback into relocate, which updates the pool,
 * rebuilds the rows and posts a change message.
 */
#include "audiopool/AudioFileIssuesComponent.h"

#include "audiopool/AudioPoolStatus.h"
#include "platform/StoredPaths.h"

namespace QxLib
{
namespace
{
// These keys and values are stored in each row component's properties. They are the only link
// between a component and its row and item.
const juce::Identifier positionProperty ("position");
const juce::Identifier typeProperty ("type");
const juce::Identifier uidProperty ("uid");
const juce::Identifier filenameProperty ("filename");
const juce::String textType ("text");
const juce::String relocateButtonType ("relocateButton");
} // namespace

AudioFileIssuesComponent::AudioFileIssuesComponent (const ItemList& items, const juce::String& format,
                                                    bool relocation, AudioPool* pool, const juce::String& folder)
    : formatDescription (format),
      relocationEnabled (relocation),
      projectFolder (folder),
      audioPool (pool),
      poolChecker (pool)
{
    // The viewport owns and deletes the content component.
    viewport.setViewedComponent (new juce::Component(), true);
    addAndMakeVisible (viewport);
    // setSize afterwards triggers a further layout at the final size.
    setItemList (items);
    setSize (400, 150);
}

AudioFileIssuesComponent::~AudioFileIssuesComponent()
{
    // Rows are deleted while the viewport and its content still exist.
    rowComponents.clear();
}

namespace
{
juce::String describeMemoryLimit (juce::int64 bytes)
{
    // Whole multiples of 2^30 bytes read as GiB, so 4294967296 becomes "4 GiB". Zero, negative and
    // other sizes use the framework's description.
    constexpr juce::int64 gibibyte = 1 << 30;

    if (bytes > 0 && bytes % gibibyte == 0)
        return juce::String (bytes / gibibyte) + " GiB";

    return juce::File::descriptionOfSizeInBytes (bytes);
}
} // namespace

juce::String AudioFileIssuesComponent::getRowText (const AudioPool::ItemInfo& item, const juce::String& format,
                                                   juce::int64 memoryLimitBytes)
{
    switch (item.status)
    {
        case audioPoolOpened:
            return {};
        case audioPoolUnreadable:
            return "Format not supported (" + format + ")\nFile:'" + item.fileNameAbsolute + "'";
        case audioPoolFileNotFound:
            return "File not found: \n'" + item.fileNameAbsolute + "' or relative to the project file: \n'"
                 + item.fileNameRelative + "'";
        case audioPoolOverMemoryLimit:
            return "Not loaded: the project's audio files exceed the pool's memory limit of "
                 + describeMemoryLimit (memoryLimitBytes) + "\nFile:'" + item.fileNameAbsolute + "'";
        case audioPoolNothingDone:
            return "undefined problem:\n'" + item.fileNameAbsolute + "'";
        default:
            return "unknown Problem: (" + juce::String (item.status) + ")\n'" + item.fileNameAbsolute + "'";
    }
}

void AudioFileIssuesComponent::setItemList (const ItemList& items)
{
    itemList = items;
    numRows = 0;
    rowComponents.clear(); // deleting a row component takes it out of the content
    auto& content = getContent();
    // A dead pool falls back to the default settings' limit for the over-limit text.
    const auto memoryLimit = poolAlive() ? audioPool->getSettings().memoryLimitBytes : AudioPoolSettings().memoryLimitBytes;

    for (const auto& item : itemList)
    {
        if (item.status == audioPoolOpened)
            continue;

        auto* label = new juce::Label ("Text", getRowText (item, formatDescription, memoryLimit));
        rowComponents.add (label);
        // The label and button share the row index, so resized puts them on the same line. numRows
        // counts only the items that got a row.
        label->getProperties().set (positionProperty, numRows);
        label->getProperties().set (typeProperty, textType);
        content.addAndMakeVisible (label);

        if (relocationEnabled)
        {
            auto* button = new juce::TextButton ("Button");
            rowComponents.add (button);
            button->setButtonText ("Relocate...");
            auto& props = button->getProperties();
            props.set (uidProperty, item.uniqueID);
            props.set (filenameProperty, item.fileNameAbsolute);
            props.set (positionProperty, numRows);
            props.set (typeProperty, relocateButtonType);
            button->addListener (this);
            content.addAndMakeVisible (button);
        }

        ++numRows;
    }

    resized();
}

void AudioFileIssuesComponent::resized()
{
    viewport.setBounds (0, 0, getWidth() - 5, getHeight());
    auto& content = getContent();
    const int contentWidth = getWidth() - viewport.getScrollBarThickness() - 10;
    // Three rows give a content height of 3 * 75 + 10 = 235. Row 2's label sits at y 150 and its
    // button at y 160, 10 pixels right of the label's end.
    content.setSize (contentWidth, numRows * rowHeight + 10);

    for (auto* child : content.getChildren())
    {
        const auto& props = child->getProperties();
        const int position = props.getWithDefault (positionProperty, 0);
        const auto type = props.getWithDefault (typeProperty, {}).toString();

        // Children without a known type keep their bounds.
        if (type == relocateButtonType)
            child->setBounds (contentWidth - 140, position * rowHeight + 10, 130, 50);
        else if (type == textType)
            child->setBounds (0, position * rowHeight, contentWidth - 150, 70);
    }
}

//==============================================================================
void AudioFileIssuesComponent::buttonClicked (juce::Button* button)
{
    const auto& props = button->getProperties();

    if (props.getWithDefault (typeProperty, {}).toString() != relocateButtonType)
        return;

    // An item without a stored id reads as -1.
    const int itemId = props.getWithDefault (uidProperty, -1);
    const auto fileName = props.getWithDefault (filenameProperty, {}).toString();

    if (! poolAlive())
        return;

    // A relative or empty project folder gives the chooser no start folder.
    const auto startFolder = StoredPaths::isAbsolute (projectFolder) ? juce::File (projectFolder) : juce::File();

    // The stored name is only the chooser's title: the framework hands it to the dialog helper as
    // one argument, never through a shell.
    chooseFile ("Relocate File: " + fileName, startFolder,
                [safeThis = juce::Component::SafePointer<AudioFileIssuesComponent> (this), itemId] (const juce::File& file)
                {
                    // The safe pointer becomes null when the component is deleted before the
                    // chooser reports, and the relocation is then dropped.
                    if (safeThis != nullptr)
                        safeThis->relocate (itemId, file);
                });
}

void AudioFileIssuesComponent::chooseFile (const juce::String& title, const juce::File& startFolder,
                                           std::function<void (const juce::File&)> done)
{
    // Replacing the chooser deletes any earlier one. The new one must stay alive until its
    // asynchronous callback runs.
    chooser = std::make_unique<juce::FileChooser> (title, startFolder, juce::String());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [done = std::move (done)] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void AudioFileIssuesComponent::relocate (int itemId, const juce::File& newFile)
{
    // A cancelled chooser yields the empty file, which is ignored.
    if (newFile == juce::File() || ! poolAlive())
        return;

    audioPool->relocateItem (itemId, newFile.getFullPathName());
    audioPool->reloadItems (projectFolder);
    // The change message goes out only after the rows are rebuilt, so listeners see the new row
    // count.
    setItemList (audioPool->createItemInfoList());
    sendChangeMessage();
}
} // namespace QxLib
