/*
 * Lists the arrangement's distinct file locations as one row component each, placed between a
 * title strip and a footer strip of up to 50 pixels each, with the footer button centred in the
 * footer. The constructor registers updateRows with the arrangement's listener, so each change
 * message rebuilds every row. A row's select callback opens a ChooseFileDialog over the row area.
 * Confirming an openable regular file there makes the arrangement replace the old location, and
 * the change message that follows rebuilds the rows.
 */
#include "extras/AudioFileArrangementFileSelector.h"

#include "extras/ChooseFileDialog.h"
#include "gui/LayoutVisibleComponentsInColumns.h"
#include "platform/PlatformFiles.h"
#include "platform/StoredPaths.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
AudioFileArrangementFileSelector::AudioFileArrangementFileSelector (AudioFileArrangement& arrangementToShow)
    : backgroundColour (SkinColourIds::FlatDesign_Default_Background),
      textColour (SkinColourIds::FlatDesign_Text),
      arrangement (arrangementToShow)
{
    addAndMakeVisible (footerButton);
    // The lambda captures this, which is why the destructor removes the listener before anything
    // else.
    arrangementListener.addAndNotify (&arrangement, [this] { updateRows(); });
}

AudioFileArrangementFileSelector::~AudioFileArrangementFileSelector()
{
    // The listener goes first, so no change message can rebuild rows while the components are
    // being destroyed.
    arrangementListener.removeAll();
    rows.clear();
    dialog.reset();
}

void AudioFileArrangementFileSelector::updateRows()
{
    // Deleting each old row also detaches it from this component, so nothing stale is laid out or
    // painted.
    rows.clear();
    bool missing = false;

    for (const auto& location : arrangement.getDistinctLocations())
    {
        auto* row = rows.add (new MultiPlatformFileLocationComponent (location));
        addAndMakeVisible (row);
        row->onSelect = [this] (const MultiPlatformFileLocation& chosen) { chooseNewLocation (chosen); };
        // The flag collects over all rows, so onMissingFiles runs at most once per rebuild, and
        // only when it is set.
        missing = missing || row->isNotFound();
    }

    if (missing && onMissingFiles)
        onMissingFiles();

    resized();
}

void AudioFileArrangementFileSelector::chooseNewLocation (const MultiPlatformFileLocation& location)
{
    // Lets the open button's callback check that the selector still exists before it touches the
    // arrangement.
    juce::Component::SafePointer<AudioFileArrangementFileSelector> safeSelector (this);
    const auto missingFile = location.getAbsoluteFile();
    auto start = missingFile.getParentDirectory();

    // The dialog starts in the missing file's folder if that folder exists. Otherwise it uses the
    // location callback's default folder when that is absolute, and otherwise an empty File.
    if (start == juce::File() || ! start.isDirectory())
    {
        start = juce::File();

        if (auto* callback = location.getFileAccessCallback())
        {
            const auto folder = callback->getDefaultFolder();

            if (StoredPaths::isAbsolute (folder))
                start = juce::File (folder);
        }
    }

    // Assigning destroys any earlier dialog, so only one dialog exists at a time.
    dialog = std::make_unique<ChooseFileDialog> (*this, start, location);
    dialog->setTitleText ("Select new file for \"" + StoredPaths::getFileName (missingFile.getFullPathName()) + "\"");

    auto* shown = dialog.get();
    // The lambda keeps its own copy, since the referenced location need not outlive this call.
    const MultiPlatformFileLocation oldLocation (location);

    shown->getOpenButton().onClick = [safeSelector, oldLocation, shown]
    {
        const auto file = shown->getSelectedFile();

        // Anything other than an openable regular file changes nothing. In both cases the dialog
        // is only hidden, and it stays owned until the next chooseNewLocation or destruction.
        if (safeSelector != nullptr && PlatformFiles::isOpenableRegularFile (file.getFullPathName()))
            safeSelector->arrangement.replaceFileLocation (oldLocation, file);

        shown->cancelSearch();
        shown->setVisible (false);
    };

    shown->getCancelButton().onClick = [shown]
    {
        shown->cancelSearch();
        shown->setVisible (false);
    };

    addAndMakeVisible (shown);
    // Gives the new dialog its bounds: the row area inset by 30 pixels.
    resized();
}

void AudioFileArrangementFileSelector::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour.getColour());
    g.setColour (textColour.getColour());
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
    g.drawFittedText ("Select new file locations", titleArea, juce::Justification::centred, 1);
}

void AudioFileArrangementFileSelector::resized()
{
    bounds = getLocalBounds();
    // With a height of 80, the title takes 50, the footer 30 and the rows none.
    titleArea = bounds.removeFromTop (juce::jmin (50, bounds.getHeight()));
    footerArea = bounds.removeFromBottom (juce::jmin (50, bounds.getHeight()));

    if (dialog != nullptr)
        dialog->setBounds (bounds.reduced (30));

    if (! rows.isEmpty())
    {
        // Rows get at most 100 pixels each. For example, 3 rows in a 400-pixel area use only the
        // top 300.
        const auto rowArea = bounds.withHeight (juce::jmin (bounds.getHeight(), 100 * rows.size()));
        juce::Array<juce::Component*> components;

        for (auto* row : rows)
            components.add (row);

        layoutVisibleComponentsInColumns (rowArea, components, rows.size(), {});
    }

    // A 75 x 30 button. For a footer at x 0 that is 200 wide, its left edge is 100 - 37 = 63.
    footerButton.setBounds (footerArea.getX() + footerArea.getWidth() / 2 - 37,
                            footerArea.getY() + footerArea.getHeight() / 2 - 15, 75, 30);
}
} // namespace QxLib
