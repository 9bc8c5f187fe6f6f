/*
 * Implements the file browser panel. The constructor builds a background thread, a directory list
 * read on that thread, the tree that shows the list, the location box and the refresh button, and
 * then points everything at "/". fillLocations keeps two parallel arrays, locationPaths and
 * locationNames, whose index plus one is the box's item id; comboBoxChanged maps a selected id
 * back through them. setRoot both changes the listed folder and updates the box text. refresh
 * re-reads the list and uses a ten-tick timer to reapply the saved openness state while new
 * entries arrive.
 */
#include "editor/FileTreeBrowser.h"

#include "extras/RefreshIcon.h"
#include "processor/SkinColourIdentifiers.h"

namespace QxLib
{
namespace
{
const juce::String fileSystemRootPath ("/");
// Ten ticks of 100 ms each: after a refresh, openness is reapplied for about one second.
constexpr int refreshTicks = 10;
constexpr int refreshTickMs = 100;
} // namespace

FileTreeBrowser::FileTreeBrowser (bool multiSelect, const juce::String& filePatterns, bool shouldShowLocationBox,
                                  const juce::Array<NamedLocation>& extra, std::shared_ptr<FileSystemRootProvider> roots)
    : treeLinesColour (SkinColourIds::FlatDesign_File_Tree_Lines, juce::Colours::black),
      treeTextColour (SkinColourIds::FlatDesign_File_Tree_Text, juce::Colours::black),
      comboBackgroundColour (SkinColourIds::FlatDesign_Combo_Box_Background, juce::Colours::lightgrey),
      comboButtonColour (SkinColourIds::FlatDesign_Combo_Box_Button, juce::Colours::grey),
      comboTextColour (SkinColourIds::FlatDesign_Combo_Box_Text, juce::Colours::black),
      comboOutlineColour (SkinColourIds::FlatDesign_Combo_Box_Outline, juce::Colours::grey),
      filter (filePatterns, "*", {}),
      showLocationBox (shouldShowLocationBox),
      extraLocations (extra),
      rootProvider (roots != nullptr ? std::move (roots) : FileSystemRootProvider::createSystemProvider())
{
    // The thread and the list must exist before the tree, which is built on the list.
    thread = std::make_unique<juce::TimeSliceThread> ("threadFileBrowser");
    contents = std::make_unique<juce::DirectoryContentsList> (&filter, *thread);
    contents->setDirectory (juce::File (fileSystemRootPath), true, true);

    tree = std::make_unique<juce::FileTreeComponent> (*contents);
    addAndMakeVisible (*tree);
    // The list reads its entries on this thread, so no entries arrive until the thread runs.
    thread->startThread (juce::Thread::Priority::low);

    tree->setDragAndDropDescription ("AudioFileTree");
    tree->setWantsKeyboardFocus (false);
    tree->setMultiSelectEnabled (multiSelect);

    locationBox = std::make_unique<juce::ComboBox> ("path");
    addAndMakeVisible (*locationBox);
    locationBox->setEditableText (false);
    locationBox->setVisible (showLocationBox);
    locationBox->addListener (this);

    fillLocations();

    skinListener.addAndNotify (&skinStore.get(), [this] { applySkinColours(); });

    refreshIcon = getRefreshIcon();
    refreshButton = std::make_unique<juce::ImageButton> ();
    addAndMakeVisible (*refreshButton);
    refreshButton->addListener (this);
    // Normal image at half opacity, hover at full opacity with a faint white overlay, pressed at
    // full opacity; an alpha threshold of 0 lets clicks anywhere on the button count.
    refreshButton->setImages (false, true, true,
                              refreshIcon, 0.5f, juce::Colours::transparentBlack,
                              refreshIcon, 1.0f, juce::Colour (0x4cffffff),
                              refreshIcon, 1.0f, juce::Colours::transparentBlack,
                              0.0f);

    // Comes after fillLocations so the root's path can be matched against the location paths for
    // the box text.
    setRoot (juce::File (fileSystemRootPath));
}

FileTreeBrowser::~FileTreeBrowser()
{
    // The timer and the skin listener are stopped first so that no callback reaches the parts
    // released below; the thread gets up to 10 seconds to stop.
    stopTimer();
    skinListener.removeAll();
    thread->stopThread (10000);

    // The tree goes before the list it shows, the list before its thread.
    refreshButton.reset();
    locationBox.reset();
    tree.reset();
    contents.reset();
    thread.reset();
}

juce::Image FileTreeBrowser::getRefreshIcon()
{
    return QxLib::getRefreshIcon();
}

void FileTreeBrowser::applySkinColours()
{
    tree->setColour (juce::TreeView::linesColourId, treeLinesColour.getColour());
    tree->setColour (juce::DirectoryContentsDisplayComponent::textColourId, treeTextColour.getColour());
    skinStore->skinAllComboBoxes (*this, comboBackgroundColour.getIdentifier(), comboButtonColour.getIdentifier(),
                                  comboTextColour.getIdentifier(), comboOutlineColour.getIdentifier());
}

//==============================================================================
juce::String FileTreeBrowser::getLocationText (const FileSystemRoot& root)
{
    // E.g. a fixed "/" without a label gives "/ [Hard Drive]"; a root with an empty path gets no
    // bracket unless it is a CD-ROM drive.
    if (root.path.isNotEmpty() && root.isHardDisk())
        return root.path + " [" + (root.volumeLabel.isNotEmpty() ? root.volumeLabel : TRANS ("Hard Drive")) + "]";

    if (root.type == FileSystemRoot::DriveType::cdRom)
        return root.path + TRANS (" [CD/DVD drive]");

    return root.path;
}

void FileTreeBrowser::fillLocations()
{
    locationNames.clear();
    locationPaths.clear();

    for (const auto& root : rootProvider->getRoots())
    {
        locationPaths.add (root.path);
        locationNames.add (getLocationText (root));
    }

    // Index of the first user folder; the box puts a separator before it, at the very top when
    // there are no drives.
    const int separatorBefore = locationNames.size();

    const std::pair<juce::File::SpecialLocationType, const char*> userFolders[] {
        { juce::File::userDocumentsDirectory, "Documents" },
        { juce::File::userDesktopDirectory, "Desktop" },
        { juce::File::userMusicDirectory, "Music" }
    };

    // A special location that cannot be found gives an empty path, which comboBoxChanged turns
    // into an empty tree.
    for (const auto& [type, name] : userFolders)
    {
        locationPaths.add (juce::File::getSpecialLocation (type).getFullPathName());
        locationNames.add (name);
    }

    for (const auto& extra : extraLocations)
    {
        locationPaths.add (extra.path);
        locationNames.add (extra.name);
    }

    locationBox->clear (juce::dontSendNotification);

    // Item ids are index + 1, so id 0, which means no selection, is never used. Entries with empty
    // names are skipped but keep their index, so the ids stay aligned with locationPaths.
    for (int i = 0; i < locationNames.size(); ++i)
    {
        if (i == separatorBefore)
            locationBox->addSeparator();

        if (locationNames[i].isNotEmpty())
            locationBox->addItem (locationNames[i], i + 1);
    }

    locationBox->addSeparator();
}

//==============================================================================
void FileTreeBrowser::setRoot (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    const auto shownPath = path.isNotEmpty() ? path : fileSystemRootPath;

    // A folder that is neither the current root nor a known location has its path added to the
    // box; the scan of the box texts stops it from being added twice.
    if (path != rootPath && ! locationPaths.contains (shownPath))
    {
        bool listed = false;

        for (int i = locationBox->getNumItems(); --i >= 0;)
            if (locationBox->getItemText (i) == shownPath)
                listed = true;

        if (! listed && shownPath.isNotEmpty())
            locationBox->addItem (shownPath, locationBox->getNumItems() + 2);
    }

    rootPath = path;
    contents->setDirectory (folder, true, true);

    auto text = shownPath;

    // The last matching location gives the name; e.g. a root equal to the Documents folder shows
    // "Documents" instead of its path.
    for (int i = 0; i < locationPaths.size(); ++i)
        if (locationPaths[i] == rootPath)
            text = locationNames[i];

    // If the matched name is empty, "/" is shown.
    locationBox->setText (text.isNotEmpty() ? text : fileSystemRootPath, juce::dontSendNotification);
}

void FileTreeBrowser::comboBoxChanged (juce::ComboBox* box)
{
    if (box != locationBox.get())
        return;

    const auto text = box->getText().trim().unquoted();

    if (text.isEmpty())
        return;

    // Ids were assigned as index + 1 in fillLocations, so subtracting one gives the location
    // index; anything outside the lists falls through to the path walk below.
    const int index = box->getSelectedId() - 1;

    if (juce::isPositiveAndBelow (index, locationPaths.size()))
    {
        // A user folder that is unknown (the home folder's path is not UTF-8) shows no folder.
        if (locationPaths[index].isEmpty())
        {
            rootPath = {};
            contents->setDirectory ({}, true, true);
        }
        else if (juce::File::isAbsolutePath (locationPaths[index]))
        {
            setRoot (juce::File (locationPaths[index]));
        }

        return;
    }

    // A typed or added path: the nearest existing folder on its way up to "/".
    if (! juce::File::isAbsolutePath (text))
        return;

    // Walks up from the typed path; e.g. "/home/u/missing/x" opens "/home/u" when that is the
    // nearest existing folder. A folder that is its own parent ends the walk with nothing opened.
    for (juce::File current (text);;)
    {
        if (current.isDirectory())
        {
            setRoot (current);
            return;
        }

        const auto parent = current.getParentDirectory();

        if (parent == current)
            return;

        current = parent;
    }
}

//==============================================================================
void FileTreeBrowser::refresh()
{
    // A call while the countdown runs is ignored, so refreshes come at most about once a second.
    if (refreshCountdown > 0)
        return;

    // Saved before the re-read so the timer can restore it as entries come back.
    savedOpenness = tree->getOpennessState (false);
    contents->refresh();
    refreshCountdown = refreshTicks;
    startTimer (refreshTickMs);
}

void FileTreeBrowser::timerCallback()
{
    if (savedOpenness != nullptr)
        tree->restoreOpennessState (*savedOpenness, false);

    // After ten ticks the countdown reaches zero, the timer stops and refresh() accepts calls
    // again.
    if (--refreshCountdown <= 0)
    {
        refreshCountdown = 0;
        stopTimer();
    }
}

void FileTreeBrowser::buttonClicked (juce::Button* button)
{
    if (button == refreshButton.get())
        refresh();
}

void FileTreeBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    // The box leaves 25 pixels on the right and the 20-pixel button sits in the last 20, a 5-pixel
    // gap between; e.g. width 300 gives a box from 0 to 275 and a button from 280 to 300.
    locationBox->setBounds (0, 0, w - 25, topBarHeight);
    refreshButton->setBounds (w - 20, 0, 20, topBarHeight);
    tree->setBounds (0, topBarHeight + topBarGap, w, h - topBarHeight - topBarGap);
}
} // namespace QxLib
