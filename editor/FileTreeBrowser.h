// The library's file browser: a box of locations (drives, the user's documents, desktop and music
// folders and any extra named locations) with a refresh button beside it, above a tree of the
// chosen folder that a thread of its own, "threadFileBrowser", reads in the background. Entries
// dragged out of the tree carry the description "AudioFileTree".
//
// The right editor panel owns two: its "File Browser" tab (any file, several selectable, location
// box shown) and the preset tree's (preset files only, one selectable, box hidden). Owners:
//   - point it at a folder with setRoot (it shows "/" until then);
//   - reach the tree itself with getFileTreeComponent() for the selection
//     (getNumSelectedFiles / getSelectedFile) and to add a juce::FileBrowserListener;
//   - call refresh() after changing files on disk: open folders stay open while the re-read
//     entries arrive.
// Message thread only.
#pragma once

#include "editor/FileSystemRoots.h"
#include "gui/SkinColourReference.h"
#include "processor/ScopedChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QxLib
{
class FileTreeBrowser : public juce::Component,
                        public juce::ComboBox::Listener,
                        public juce::Button::Listener,
                        public juce::Timer
{
public:
    /** An extra entry of the location box. */
    struct NamedLocation
    {
        juce::String name;
        juce::String path;
    };

    /** @param multiSelect      whether several tree entries can be selected
        @param filePatterns     wildcard patterns of the files shown, e.g. "*.PelmoraPreset" or "*"
        @param showLocationBox  whether the location box is shown (its 20-pixel bar stays either way)
        @param extraLocations   entries listed after the user folders
        @param roots            the drives to list; null for this machine's
    */
    FileTreeBrowser (bool multiSelect, const juce::String& filePatterns, bool showLocationBox,
                     const juce::Array<NamedLocation>& extraLocations = {},
                     std::shared_ptr<FileSystemRootProvider> roots = nullptr);
    ~FileTreeBrowser() override;

    /** Shows the folder in the tree and its name (or path) in the location box; a folder that is
        not one of the locations is added to the box by its path. A missing folder shows an
        empty tree. */
    void setRoot (const juce::File& folder);

    /** Re-reads the folder shown, keeping open folders open over the next second; a second call
        within that second does nothing. */
    void refresh();

    /** Rebuilds the location lists and the box: drives, a separator, "Documents", "Desktop",
        "Music", the extra locations and a final separator (item ids 1, 2, ... by entry). */
    void fillLocations();

    /** The location text of a drive: "/ [Hard Drive]" for a hard disk without a label,
        "path [label]" with one, "path [CD/DVD drive]" for a CD-ROM drive, else the path alone. */
    static juce::String getLocationText (const FileSystemRoot& root);

    juce::FileTreeComponent& getFileTreeComponent() noexcept { return *tree; }
    juce::ComboBox& getLocationBox() noexcept { return *locationBox; }
    juce::ImageButton& getRefreshButton() noexcept { return *refreshButton; }
    juce::DirectoryContentsList& getContents() noexcept { return *contents; }
    juce::TimeSliceThread& getThread() noexcept { return *thread; }

    const juce::String& getRootPath() const noexcept { return rootPath; }
    const juce::StringArray& getLocationNames() const noexcept { return locationNames; }
    const juce::StringArray& getLocationPaths() const noexcept { return locationPaths; }

    /** The embedded 120 x 120 refresh icon. */
    static juce::Image getRefreshIcon();

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** While a refresh settles: re-applies the saved openness state, ten ticks in all. */
    void timerCallback() override;

private:
    void applySkinColours();

    SkinColourReference treeLinesColour, treeTextColour, comboBackgroundColour, comboButtonColour,
        comboTextColour, comboOutlineColour;
    int topBarHeight = 20;
    int topBarGap = 0;
    juce::WildcardFileFilter filter;
    std::unique_ptr<juce::TimeSliceThread> thread;
    std::unique_ptr<juce::DirectoryContentsList> contents;
    std::unique_ptr<juce::FileTreeComponent> tree;
    std::unique_ptr<juce::ComboBox> locationBox;
    juce::Image refreshIcon;
    std::unique_ptr<juce::ImageButton> refreshButton;
    juce::String rootPath;
    std::unique_ptr<juce::XmlElement> savedOpenness;
    int refreshCountdown = 0;
    bool showLocationBox;
    juce::StringArray locationNames;
    juce::StringArray locationPaths;
    juce::Array<NamedLocation> extraLocations;
    std::shared_ptr<FileSystemRootProvider> rootProvider;
    juce::SharedResourcePointer<SkinDb::SkinStoreInternal> skinStore;
    ScopedChangeListener skinListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTreeBrowser)
};
} // namespace QxLib
